#pragma once
// On a ground segment: fills its coin and item spots, a whole group at a time, and puts its
// falling floors back each time the segment is laid.
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Node;
}

namespace kz {

class GroundPatternScript : public eng::Component {
public:
    std::vector<eng::Handle<eng::Node>> ItemObj;      // group 1: not filled in challenges
    float OnRandom = 0.6f;
    std::vector<eng::Handle<eng::Node>> Item2Obj;     // group 2: chance scaled by luck
    float OnRandom2 = 0.6f;
    std::vector<eng::Handle<eng::Node>> FallYukaObj;  // falling floors

    template <class V>
    void Fields(V& v) {
        v("ItemObj", ItemObj);
        v("OnRandom", OnRandom);
        v("Item2Obj", Item2Obj);
        v("OnRandom2", OnRandom2);
        v("FallYukaObj", FallYukaObj);
    }

    void SetItem() {
        SetItemRandom();
        SetFallYuka();
    }
    void SetItemRandom();
    void SetFallYuka();

private:
    static void SetGroup(const std::vector<eng::Handle<eng::Node>>& group, bool on);
};

}  // namespace kz
