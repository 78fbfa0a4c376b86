#pragma once
// A loaded screen: its name and its root nodes, in order. The world holds the active scene and
// the scene of persistent nodes, which survive scene changes.
#include <string>
#include <vector>

namespace eng {

class Node;

struct Scene {
    std::string name;
    std::vector<Node*> roots;  // owned by the world
};

}  // namespace eng
