/*
 * Turns template and scene JSON into a flat, pre-order array of nodes that carry component
 * prototypes. A template file with "extends" is first merged with its base as plain JSON, so the
 * parser sees one complete tree; a scene file goes to the parser as it is. The parser appends
 * nodes depth first, gathers path references in its read context, and turns them into node indices
 * once the whole array exists. Nested templates are loaded as resources and copied in with their
 * indices shifted. Content faults surface as errors that carry the file and the JSON path.
 */
#include "core/Template.h"

#include <algorithm>

#include "core/ComponentRegistry.h"
#include "core/FieldIO.h"
#include "core/Resources.h"

namespace eng {

// Builds one template from its JSON, then resolves the node references it collected.
class TemplateParser {
public:
    // The path starts at "$" and a PathScope extends it for as long as it lives, so a fault deep
    // in the tree is reported at its own spot, such as $.nodes[2].components[0].type.
    TemplateParser(Template& t, Resources& res, const std::string& file) : t_(t), ctx_{res, file, "$", {}} {}

    void ParseScene(const nlohmann::json& j) {
        if (!j.is_object()) ctx_.Fail("a scene file holds an object with \"name\" and \"nodes\"");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "name" && it.key() != "nodes") {
                fields::PathScope s(ctx_, "." + it.key());
                ctx_.Fail("unknown key of a scene");
            }
        // Index 0 is the scene's container. It gets no components, and the nodes of the file
        // follow from index 1 with 0 as the parent of the top ones.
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
        // Reached by index, not through `root`: parsing the children may have reallocated nodes_
        // and left that reference dangling. Two top nodes with one child each give 5, the
        // container included.
        t_.nodes_[0].subtreeSize = static_cast<uint32_t>(t_.nodes_.size());
        ResolveReferences();
    }

    // The parent -1 marks the root. References wait until the whole tree is parsed, because a path
    // may name a node that comes later in the file.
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

    // A key that is absent leaves the node's current value alone. That lets one method serve both
    // a plain node, which starts from the defaults, and a template instance, which starts from the
    // nested root's values.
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
        // A name is looked up in the layer table, so it must have been entered there before the
        // file is parsed.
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
            // One number scales the three axes alike: 2 becomes {2, 2, 2}.
            if (v.is_number()) {
                const float s = v.get<float>();
                n.scale = {s, s, s};
            } else {
                n.scale = fields::ReadVec3(v, ctx_, 1);
            }
        });
    }

    // Appends the node before its children are parsed, which is what makes the array pre-order.
    // Subtree sizes, sibling steps and the building of copies all rely on that order.
    void ParseNode(const nlohmann::json& j, int32_t parent) {
        if (!j.is_object()) ctx_.Fail(std::string("expected a node object, found ") + fields::KindOf(j));
        if (j.contains("template")) {
            ParseNestedInstance(j, parent);
            return;
        }
        static constexpr const char* kKeys[] = {"name", "tag", "layer", "active", "position", "rotation",
                                                "scale", "components", "children"};
        RejectUnknownKeys(j, kKeys, "a node");
        // From here on the node is known by its index, because the array may move in memory while
        // its children are appended.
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
        // Whatever was appended since `index` is this node's subtree. With index 3 and 7 nodes in
        // the array, the size is 4: the node and three descendants.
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
        // The prototype is created outside a live node, so its type is set by hand; later copies
        // read it to find the create and clone functions.
        c->type_ = type;
        if (auto it = j.find("enabled"); it != j.end()) {
            fields::PathScope s(ctx_, ".enabled");
            fields::Read(*it, c->enabled_, ctx_);
        }
        // The type's reader gets the whole object, "type" and "enabled" included. Node references
        // it collects are resolved only at the end of the file.
        type->read(*c, j, ctx_);
        t_.nodes_[static_cast<size_t>(nodeIndex)].components.push_back(std::move(c));
    }

    // { "template": "Path", name/tag/layer/active/position/rotation/scale overrides }
    void ParseNestedInstance(const nlohmann::json& j, int32_t parent) {
        // "components" and "children" are missing here on purpose of the format: an instance may
        // override the header of its root but cannot add to or change what is inside.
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
            // The nested error is wrapped in one at this instance's path, so a fault several
            // templates deep shows the way down to it.
            fields::PathScope s(ctx_, ".template");
            ctx_.Fail("cannot load template '" + path + "': " + e.what());
        }
        // The index at which the nested root lands. If 5 nodes exist already, nested node 2 with
        // parent 0 becomes node 7 with parent 5.
        const auto offset = static_cast<uint32_t>(t_.nodes_.size());
        // References inside the nested template keep pointing into its own copy.
        struct OffsetContext final : CloneContext {
            uint32_t offset;
            explicit OffsetContext(uint32_t o) : offset(o) {}
            // With an offset of 5, a local reference to node 3 becomes one to node 8. The
            // component finder is ignored, since the id stays a node index until a live copy is
            // made.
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
            // A subtree size is a count and not a position, so it needs no shift.
            n.subtreeSize = src.subtreeSize;
            // The nested root hangs under the instance's parent, which is itself -1 when the
            // instance is the root of this file.
            n.parent = src.parent < 0 ? parent : src.parent + static_cast<int32_t>(offset);
            // The nested template is shared and const, so its prototypes are cloned into this one
            // instead of being moved.
            for (const auto& proto : src.components) {
                std::unique_ptr<Component> c = proto->Type().create();
                c->type_ = proto->type_;
                c->enabled_ = proto->enabled_;
                proto->Type().clone(*proto, *c, ctx);
                n.components.push_back(std::move(c));
            }
        }
        // The overrides come last so that they win over the values just copied from the nested
        // root.
        ReadNodeHeader(j, t_.nodes_[offset]);
    }

    // Makes a misspelt key an error at its own path; otherwise it would be ignored and the default
    // would silently apply.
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
        // A scene's root is a mere container that no field may refer to, so an empty path fails
        // there but names the root node in a template.
        if (path.empty() || path == ".") return t_.scene_ ? -1 : 0;
        size_t pos = 0;
        // For "Body/Gun" `pos` goes 0, 5, 9, and 9 is past the length of 8, which ends the loop.
        // Empty and "." parts are skipped, so a trailing slash does no harm.
        while (pos <= path.size()) {
            const size_t slash = path.find('/', pos);
            const std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            pos = slash == std::string::npos ? path.size() + 1 : slash + 1;
            if (part.empty() || part == ".") continue;
            int32_t found = -1;
            // Walks direct children only, jumping over each one's subtree: a child at 1 with size
            // 3 is followed by its sibling at 4. Among siblings of one name the first wins. Nested
            // instances are already copied in, so a path can lead into them.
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

    // Stores the node's index even where the field refers to a component; `accepts` checks here
    // that the node has one, and cloning into the world looks it up on the copied node.
    void ResolveReferences() {
        for (const auto& ref : ctx_.refs) {
            const int32_t index = FindByPath(ref.path);
            // The parser's own path has unwound by now, so the error is raised from a context
            // holding the path saved with the reference.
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

// The scene flag is set before parsing because path lookup and the error texts depend on it.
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

namespace {

// Templates whose base is being resolved on this thread, outermost first: a base that is among
// them would extend itself.
thread_local std::vector<std::string> tExtending;

// Declared ahead because it and LayOverChildren call each other.
void LayOver(nlohmann::json& base, const nlohmann::json& over);

// Components are matched by type: the n-th of a type in `over` meets the n-th of it in `base`
// and replaces the fields it names; one the base lacks is added.
void LayOverComponents(nlohmann::json& base, const nlohmann::json& over) {
    if (!base.is_array() || !over.is_array()) {
        base = over;  // malformed either way: the parser reports it
        return;
    }
    std::vector<std::string> seen;
    for (const auto& c : over) {
        const auto type = c.is_object() ? c.find("type") : c.end();
        // A malformed component is kept, so that the parser reports it.
        if (!c.is_object() || type == c.end() || !type->is_string()) {
            base.push_back(c);
            continue;
        }
        const std::string name = type->get<std::string>();
        // Counts the earlier ones of this type in `over`. For A, B, A the second A gets 1, passes
        // the first A of the base and meets the second. The count drops only on a base component
        // of the same type, because the && stops before it otherwise.
        size_t nth = static_cast<size_t>(std::count(seen.begin(), seen.end(), name));
        seen.push_back(name);
        nlohmann::json* match = nullptr;
        for (auto& b : base) {
            if (b.is_object() && b.value("type", nlohmann::json()) == name && nth-- == 0) {
                match = &b;
                break;
            }
        }
        if (!match) {
            base.push_back(c);
            continue;
        }
        // A field's value is replaced whole: arrays and objects inside it are not merged.
        for (auto it = c.begin(); it != c.end(); ++it) (*match)[it.key()] = it.value();
    }
}

// Children are matched by name and laid over the same way; a new name is appended. A child that
// is a template instance on either side is replaced whole.
void LayOverChildren(nlohmann::json& base, const nlohmann::json& over) {
    if (!base.is_array() || !over.is_array()) {
        base = over;
        return;
    }
    for (const auto& ch : over) {
        const auto name = ch.is_object() ? ch.find("name") : ch.end();
        nlohmann::json* match = nullptr;
        // A child without a name can match nothing and is appended.
        if (ch.is_object() && name != ch.end() && name->is_string()) {
            for (auto& b : base)
                if (b.is_object() && b.value("name", nlohmann::json()) == *name) {
                    match = &b;
                    break;
                }
        }
        // An instance may not hold components or children, so mixing its keys with a plain node's
        // would give an object the parser rejects.
        if (!match) base.push_back(ch);
        else if (ch.contains("template") || match->contains("template")) *match = ch;
        else LayOver(*match, ch);
    }
}

// When the base lacks "components" or "children", indexing creates a null there; the list
// functions see that it is no array and take the overlay's list as it is.
void LayOver(nlohmann::json& base, const nlohmann::json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.key() == "components") LayOverComponents(base[it.key()], it.value());
        else if (it.key() == "children") LayOverChildren(base[it.key()], it.value());
        else base[it.key()] = it.value();
    }
}

// The JSON of template `path` (shown as `file`) with its base and the base's own bases under it.
nlohmann::json WithBase(Resources& res, nlohmann::json j, const std::string& file, const std::string& path) {
    const nlohmann::json& ext = j["extends"];
    if (!ext.is_string() || ext.get<std::string>().empty())
        throw ContentError(file, "$.extends", std::string("expected the path of a base template, found ") + fields::KindOf(ext));
    const std::string base = ext.get<std::string>();
    const std::string baseFile = base + ".json";
    // `path` is not on the stack until further down, so a template that extends itself needs the
    // separate comparison.
    if (base == path || std::find(tExtending.begin(), tExtending.end(), base) != tExtending.end()) {
        std::string chain;
        auto from = std::find(tExtending.begin(), tExtending.end(), base);
        // If A extends B and B extends A, the stack holds A while B is resolved, and the text
        // reads A.json -> B.json -> A.json.
        for (auto it = from; it != tExtending.end(); ++it) chain += *it + ".json -> ";
        throw ContentError(file, "$.extends", "templates extend each other in a circle: " + chain + path + ".json -> " + baseFile);
    }
    if (!res.Exists(baseFile))
        throw ContentError(file, "$.extends", "no base template \"" + base + "\" (" + (res.Root() / baseFile).string() + " not found)");
    tExtending.push_back(path);
    // Takes the path off again on every way out, errors included; a path left behind would make
    // later loads on this thread report a false circle.
    struct Pop {
        ~Pop() { tExtending.pop_back(); }
    } pop;
    // The base loads on its own first, so a fault of its own is reported in its own file too.
    try {
        res.Load<Template>(base);
    } catch (const ContentError& e) {
        throw ContentError(file, "$.extends", "its base template \"" + base + "\" does not load: " + e.what());
    }
    // The overlay works on JSON, which a loaded template no longer has, so the base's file is read
    // here for merging, with its own bases put under it first.
    nlohmann::json merged = res.ReadJson(baseFile);
    if (merged.is_object() && merged.contains("extends"))
        merged = WithBase(res, std::move(merged), (res.Root() / baseFile).string(), base);
    // The parser knows no "extends" and would reject the merged tree if the key were carried over.
    // `ext` refers into `j` and must not be used after this.
    j.erase("extends");
    LayOver(merged, j);
    return merged;
}

}  // namespace

std::shared_ptr<Template> Template::LoadResource(Resources& res, const std::string& path) {
    const std::string file = path + ".json";
    const std::string shown = (res.Root() / file).string();
    nlohmann::json j = res.ReadJson(file);
    if (j.is_object() && j.contains("extends")) j = WithBase(res, std::move(j), shown, path);
    return FromJson(j, shown, path, res, false);
}

// Scenes have no bases: "extends" in a scene file is rejected as an unknown key.
std::shared_ptr<Template> Template::LoadScene(Resources& res, const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    return FromJson(res.ReadJson(file), (res.Root() / file).string(), name, res, true);
}

}  // namespace eng
