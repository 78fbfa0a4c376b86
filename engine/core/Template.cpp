#include "core/Template.h"

#include "core/ComponentRegistry.h"
#include "core/FieldIO.h"
#include "core/Resources.h"

namespace eng {

// Builds one template from its JSON, then resolves the node references it collected.
class TemplateParser {
public:
    TemplateParser(Template& t, Resources& res, const std::string& file) : t_(t), ctx_{res, file, "$", {}} {}

    void ParseScene(const nlohmann::json& j) {
        if (!j.is_object()) ctx_.Fail("a scene file holds an object with \"name\" and \"nodes\"");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "name" && it.key() != "nodes") {
                fields::PathScope s(ctx_, "." + it.key());
                ctx_.Fail("unknown key of a scene");
            }
        t_.nodes_.emplace_back();
        TemplateNode& root = t_.nodes_.back();
        if (auto it = j.find("name"); it != j.end()) {
            fields::PathScope s(ctx_, ".name");
            fields::Read(*it, root.name, ctx_);
        }
        if (auto it = j.find("nodes"); it != j.end()) {
            fields::PathScope s(ctx_, ".nodes");
            ParseChildren(*it, 0);
        }
        t_.nodes_[0].subtreeSize = static_cast<uint32_t>(t_.nodes_.size());
        ResolveReferences();
    }

    void ParseTemplate(const nlohmann::json& j) {
        ParseNode(j, -1);
        ResolveReferences();
    }

private:
    void ParseChildren(const nlohmann::json& arr, int32_t parent) {
        if (!arr.is_array()) ctx_.Fail(std::string("expected an array of nodes, found ") + fields::KindOf(arr));
        for (size_t i = 0; i < arr.size(); ++i) {
            fields::PathScope s(ctx_, "[" + std::to_string(i) + "]");
            ParseNode(arr[i], parent);
        }
    }

    void ReadNodeHeader(const nlohmann::json& j, TemplateNode& n) {
        auto field = [&](const char* key, auto&& read) {
            if (auto it = j.find(key); it != j.end()) {
                fields::PathScope s(ctx_, std::string(".") + key);
                read(*it);
            }
        };
        field("name", [&](const nlohmann::json& v) { fields::Read(v, n.name, ctx_); });
        field("tag", [&](const nlohmann::json& v) { fields::Read(v, n.tag, ctx_); });
        field("active", [&](const nlohmann::json& v) { fields::Read(v, n.active, ctx_); });
        field("layer", [&](const nlohmann::json& v) {
            if (v.is_string()) {
                n.layer = ctx_.resources.Layers().Find(v.get<std::string>());
                if (n.layer < 0) ctx_.Fail("no layer is named \"" + v.get<std::string>() + "\"");
            } else {
                fields::Read(v, n.layer, ctx_);
                if (n.layer < 0 || n.layer >= LayerTable::kCount) ctx_.Fail("layers are numbered 0 to 31");
            }
        });
        field("position", [&](const nlohmann::json& v) { n.position = fields::ReadVec3(v, ctx_, 0); });
        field("rotation", [&](const nlohmann::json& v) { n.rotation = fields::ReadRotation(v, ctx_); });
        field("scale", [&](const nlohmann::json& v) {
            if (v.is_number()) {
                const float s = v.get<float>();
                n.scale = {s, s, s};
            } else {
                n.scale = fields::ReadVec3(v, ctx_, 1);
            }
        });
    }

    void ParseNode(const nlohmann::json& j, int32_t parent) {
        if (!j.is_object()) ctx_.Fail(std::string("expected a node object, found ") + fields::KindOf(j));
        if (j.contains("template")) {
            ParseNestedInstance(j, parent);
            return;
        }
        static constexpr const char* kKeys[] = {"name", "tag", "layer", "active", "position", "rotation",
                                                "scale", "components", "children"};
        RejectUnknownKeys(j, kKeys, "a node");
        const auto index = static_cast<int32_t>(t_.nodes_.size());
        t_.nodes_.emplace_back();
        t_.nodes_.back().parent = parent;
        ReadNodeHeader(j, t_.nodes_.back());
        if (auto it = j.find("components"); it != j.end()) {
            fields::PathScope s(ctx_, ".components");
            if (!it->is_array()) ctx_.Fail(std::string("expected an array of components, found ") + fields::KindOf(*it));
            for (size_t i = 0; i < it->size(); ++i) {
                fields::PathScope si(ctx_, "[" + std::to_string(i) + "]");
                ParseComponent((*it)[i], index);
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            fields::PathScope s(ctx_, ".children");
            ParseChildren(*it, index);
        }
        t_.nodes_[static_cast<size_t>(index)].subtreeSize = static_cast<uint32_t>(t_.nodes_.size()) - static_cast<uint32_t>(index);
    }

    void ParseComponent(const nlohmann::json& j, int32_t nodeIndex) {
        if (!j.is_object()) ctx_.Fail(std::string("expected a component object, found ") + fields::KindOf(j));
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) ctx_.Fail("a component needs a \"type\" naming a registered component");
        const std::string typeName = typeIt->get<std::string>();
        const ComponentType* type = ctx_.resources.Registry().Find(typeName);
        if (!type) {
            fields::PathScope s(ctx_, ".type");
            ctx_.Fail("unknown component type \"" + typeName + "\"");
        }
        std::unique_ptr<Component> c = type->create();
        c->type_ = type;
        if (auto it = j.find("enabled"); it != j.end()) {
            fields::PathScope s(ctx_, ".enabled");
            fields::Read(*it, c->enabled_, ctx_);
        }
        type->read(*c, j, ctx_);
        t_.nodes_[static_cast<size_t>(nodeIndex)].components.push_back(std::move(c));
    }

    // { "template": "Path", name/tag/layer/active/position/rotation/scale overrides }
    void ParseNestedInstance(const nlohmann::json& j, int32_t parent) {
        static constexpr const char* kKeys[] = {"template", "name", "tag", "layer", "active", "position", "rotation", "scale"};
        RejectUnknownKeys(j, kKeys, "a template instance");
        std::string path;
        {
            fields::PathScope s(ctx_, ".template");
            fields::Read(j["template"], path, ctx_);
        }
        std::shared_ptr<const Template> nested;
        try {
            nested = ctx_.resources.Load<Template>(path);
        } catch (const ContentError& e) {
            fields::PathScope s(ctx_, ".template");
            ctx_.Fail("cannot load template '" + path + "': " + e.what());
        }
        const auto offset = static_cast<uint32_t>(t_.nodes_.size());
        // References inside the nested template keep pointing into its own copy.
        struct OffsetContext final : CloneContext {
            uint32_t offset;
            explicit OffsetContext(uint32_t o) : offset(o) {}
            ObjectId Remap(ObjectId id, Component* (*)(Node&)) const override {
                return id.IsTemplateLocal() ? ObjectId::TemplateLocal(id.index + offset) : id;
            }
        } ctx(offset);
        for (const TemplateNode& src : nested->Nodes()) {
            t_.nodes_.emplace_back();
            TemplateNode& n = t_.nodes_.back();
            n.name = src.name;
            n.tag = src.tag;
            n.layer = src.layer;
            n.active = src.active;
            n.position = src.position;
            n.rotation = src.rotation;
            n.scale = src.scale;
            n.subtreeSize = src.subtreeSize;
            n.parent = src.parent < 0 ? parent : src.parent + static_cast<int32_t>(offset);
            for (const auto& proto : src.components) {
                std::unique_ptr<Component> c = proto->Type().create();
                c->type_ = proto->type_;
                c->enabled_ = proto->enabled_;
                proto->Type().clone(*proto, *c, ctx);
                n.components.push_back(std::move(c));
            }
        }
        ReadNodeHeader(j, t_.nodes_[offset]);
    }

    template <size_t N>
    void RejectUnknownKeys(const nlohmann::json& j, const char* const (&keys)[N], const char* what) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) {
                fields::PathScope s(ctx_, "." + it.key());
                ctx_.Fail(std::string("unknown key of ") + what);
            }
        }
    }

    // A path of names from the root of this file; in a scene the first name is a root node's.
    int32_t FindByPath(const std::string& path) const {
        const auto& nodes = t_.nodes_;
        uint32_t cur = 0;
        if (path.empty() || path == ".") return t_.scene_ ? -1 : 0;
        size_t pos = 0;
        while (pos <= path.size()) {
            const size_t slash = path.find('/', pos);
            const std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            pos = slash == std::string::npos ? path.size() + 1 : slash + 1;
            if (part.empty() || part == ".") continue;
            int32_t found = -1;
            for (uint32_t c = cur + 1; c < cur + nodes[cur].subtreeSize; c += nodes[c].subtreeSize) {
                if (nodes[c].name == part) {
                    found = static_cast<int32_t>(c);
                    break;
                }
            }
            if (found < 0) return -1;
            cur = static_cast<uint32_t>(found);
        }
        return static_cast<int32_t>(cur);
    }

    void ResolveReferences() {
        for (const auto& ref : ctx_.refs) {
            const int32_t index = FindByPath(ref.path);
            ReadContext at{ctx_.resources, ctx_.file, ref.jsonPath, {}};
            if (index < 0) at.Fail("\"" + ref.path + "\" does not name a node of this " + (t_.scene_ ? "scene" : "template"));
            if (ref.accepts && !ref.accepts(t_.nodes_[static_cast<size_t>(index)]))
                at.Fail("node \"" + ref.path + "\" has no component of the referenced type");
            *ref.id = ObjectId::TemplateLocal(static_cast<uint32_t>(index));
        }
        ctx_.refs.clear();
    }

    Template& t_;
    ReadContext ctx_;
};

std::shared_ptr<Template> Template::FromJson(const nlohmann::json& j, const std::string& file, const std::string& path,
                                             Resources& res, bool scene) {
    auto t = std::make_shared<Template>();
    t->path_ = path;
    t->scene_ = scene;
    TemplateParser parser(*t, res, file);
    if (scene) parser.ParseScene(j);
    else parser.ParseTemplate(j);
    return t;
}

std::shared_ptr<Template> Template::LoadResource(Resources& res, const std::string& path) {
    const std::string file = path + ".json";
    return FromJson(res.ReadJson(file), (res.Root() / file).string(), path, res, false);
}

std::shared_ptr<Template> Template::LoadScene(Resources& res, const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    return FromJson(res.ReadJson(file), (res.Root() / file).string(), name, res, true);
}

}  // namespace eng
