#pragma once
// A node tree described in JSON under content/, parsed once and cloned on every copy.
//
// File format (one node):
//   { "name": "Enemy", "tag": "Enemy", "layer": "Default" | 0, "active": true,
//     "position": [x, y, z?], "rotation": zDegrees | [x, y, z], "scale": s | [x, y, z?],
//     "components": [ { "type": "RegisteredName", "<field>": value, ... } ],
//     "children": [ node, ..., { "template": "Other/Template", <name/tag/layer/active/transform> } ] }
// A template file may begin with "extends": "Base/Template": it is then the base template with
// this file laid over it: the root's own fields replace the base's; its components meet the
// base's by type (the n-th of a type meets the n-th), replacing the fields they name, and a type
// the base lacks is added; its children meet the base's by name and are laid over them the same
// way (a template instance is replaced whole), new names are appended. A base may extend another.
// A scene file is { "name": "TitleScene", "nodes": [ node, ... ] }: its nodes become scene roots.
// A field that refers to a node (or a component on it) holds a path of names from the root of
// the file ("" or "." for the root itself; in a scene the first name is a root node's). A field
// that refers to another template or resource holds its resource path.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace eng {

class Resources;

struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
    int32_t parent = -1;      // index in Template::Nodes(), -1 for the root
    uint32_t subtreeSize = 1; // this node and all its descendants (nodes are in pre-order)
    std::vector<std::unique_ptr<Component>> components;  // prototypes: never live, never called
};

class Template {
public:
    const std::string& Path() const { return path_; }
    /// A scene's root is only a container: its children become the scene's root nodes.
    bool IsScene() const { return scene_; }
    const std::vector<TemplateNode>& Nodes() const { return nodes_; }
    const TemplateNode& Root() const { return nodes_.front(); }

    /// Resource loader: content/<path>.json.
    static std::shared_ptr<Template> LoadResource(Resources& res, const std::string& path);
    /// Scene loader: content/scenes/<name>.json.
    static std::shared_ptr<Template> LoadScene(Resources& res, const std::string& name);
    /// Builds a template from parsed JSON; `file` names it in error messages.
    static std::shared_ptr<Template> FromJson(const nlohmann::json& j, const std::string& file,
                                              const std::string& path, Resources& res, bool scene);

    Template() = default;
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

private:
    friend class TemplateParser;
    std::string path_;
    bool scene_ = false;
    std::vector<TemplateNode> nodes_;
};

/// A reference to a loaded resource by its path (templates, and later sprites, clips, materials).
/// Holding one keeps the resource in the cache.
template <class T>
struct ResourceRef {
    std::string path;
    std::shared_ptr<const T> resource;

    explicit operator bool() const { return resource != nullptr; }
    const T* operator->() const { return resource.get(); }
    const T& operator*() const { return *resource; }
    const T* get() const { return resource.get(); }
};

using TemplateRef = ResourceRef<Template>;

}  // namespace eng
