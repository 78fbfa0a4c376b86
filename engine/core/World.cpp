/*
 * Runs the live node tree: it builds copies, switches them on and off, drives the frame and
 * destroys what is no longer wanted. Building goes in fixed stages (nodes, components, field
 * values, linking, activation), so the first callback meets a finished tree. Components also stand
 * in one flat list with a parallel array of bytes telling which hooks are due, which the frame
 * loops scan; a destroyed one leaves a hole until the list is compacted late in the frame.
 * Callbacks may change the tree at almost any moment, so the queues hold object ids that are
 * looked up again before use.
 */
#include "core/World.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/Trace.h"

namespace eng {
namespace {

// Template references carry the target's index in the template; each copy maps it to its own node.
class TemplateCloneContext final : public CloneContext {
public:
    // Holds the vector by reference, so it must outlive the context and stay unchanged while
    // fields are cloned.
    explicit TemplateCloneContext(const std::vector<Node*>& created) : created_(created) {}
    ObjectId Remap(ObjectId id, Component* (*findOnNode)(Node&)) const override {
        if (!id.IsTemplateLocal()) return id;
        // Slots outside the range that was built are null, such as the container at index 0 when a
        // scene is built from 1. A reference to one of them becomes an empty id.
        Node* n = id.index < created_.size() ? created_[id.index] : nullptr;
        if (!n) return {};
        // Without a finder the field refers to the node itself; with one, it refers to the
        // component the finder picks on that node.
        if (!findOnNode) return n->Id();
        Component* c = findOnNode(*n);
        return c ? c->Id() : ObjectId{};
    }

private:
    const std::vector<Node*>& created_;
};

// References into the cloned subtree point into the copy; references outside it stay as they are.
class LiveCloneContext final : public CloneContext {
public:
    explicit LiveCloneContext(const std::vector<std::pair<const Node*, Node*>>& map) : map_(map) {}
    ObjectId Remap(ObjectId id, Component* (*findOnNode)(Node&)) const override {
        Object* o = ObjectTable::Lookup(id);
        // An id that no longer leads to an object is copied unchanged.
        if (!o) return id;
        if (!findOnNode) {
            Node* copy = CopyOf(static_cast<const Node*>(o));
            return copy ? copy->Id() : id;
        }
        const auto* c = static_cast<const Component*>(o);
        Node* copy = CopyOf(&c->GetNode());
        if (!copy) return id;
        // The copy's components were added in the order of the original's, so the same index gives
        // the counterpart. This is why they must all exist before any field is cloned.
        const int index = c->GetNode().ComponentIndex(*c);
        return copy->Components()[static_cast<size_t>(index)]->Id();
    }

private:
    // A linear search, done for each live reference that is remapped, so the cost of a copy grows
    // with its nodes times its references.
    Node* CopyOf(const Node* n) const {
        for (const auto& [src, dst] : map_)
            if (src == n) return dst;
        return nullptr;
    }
    const std::vector<std::pair<const Node*, Node*>>& map_;
};

// Depth first, a node before its children. An inactive node hides its whole subtree, even children
// whose own flag is on.
Node* SearchByName(Node& n, std::string_view name) {
    if (!n.ActiveInHierarchy()) return nullptr;
    if (n.Name() == name) return &n;
    for (Node* ch : n.Children())
        if (Node* hit = SearchByName(*ch, name)) return hit;
    return nullptr;
}

Node* FirstWithTag(Node& n, std::string_view tag) {
    if (!n.ActiveInHierarchy()) return nullptr;
    if (n.CompareTag(tag)) return &n;
    for (Node* ch : n.Children())
        if (Node* hit = FirstWithTag(*ch, tag)) return hit;
    return nullptr;
}

void AllWithTag(Node& n, std::string_view tag, std::vector<Node*>& out) {
    if (!n.ActiveInHierarchy()) return;
    if (n.CompareTag(tag)) out.push_back(&n);
    for (Node* ch : n.Children()) AllWithTag(*ch, tag, out);
}

}  // namespace

World::World(const ComponentRegistry& registry, WorldSettings settings)
    : registry_(registry),
      routines_(time_),
      tweens_(time_),
      random_(settings.seed),
      resources_(settings.contentRoot, registry, layers_,
                 settings.cacheFolder.empty() ? nullptr : std::make_shared<const DiskCache>(settings.cacheFolder)),
      scenes_(*this) {
    persistent_.name = "DontDestroyOnLoad";
    Trace::SetFrame(0);
    // Must come before any template is parsed, because a layer given by name is looked up in this
    // table.
    LoadLayerNames();
    components_.reserve(1024);
    due_.reserve(1024);
    startQueue_.reserve(kStandingReserve);
    startScratch_.reserve(kStandingReserve);
    activationStack_.reserve(kStandingReserve);
    destroyQueue_.reserve(kStandingReserve);
    destroyScratch_.reserve(kStandingReserve);
}

// The loops test for an empty list each time instead of walking a fixed range, since an OnDestroy
// may itself add or remove roots.
World::~World() {
    // Everything still alive gets its OnDisable and OnDestroy, as at a scene change.
    while (!active_.roots.empty()) DestroyNow(*active_.roots.back());
    while (!persistent_.roots.empty()) DestroyNow(*persistent_.roots.back());
}

void World::RemoveSystem(System& system) { std::erase(systems_, &system); }

void World::LoadLayerNames() {
    // content/settings/layers.json: { "layers": { "8": "Player", ... } } names the project's layers.
    const std::string file = "settings/layers.json";
    // The file is optional; without it this method adds no names.
    if (!resources_.Exists(file)) return;
    const nlohmann::json j = resources_.ReadJson(file);
    const std::string full = (resources_.Root() / file).string();
    if (!j.is_object() || !j.contains("layers") || !j["layers"].is_object())
        throw ContentError(full, "$", "expected { \"layers\": { \"<number>\": \"<name>\" } }");
    for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it) {
        const std::string at = "$.layers." + it.key();
        int layer = -1;
        try {
            // A key that is no number leaves `layer` at -1, so the range check below reports it
            // too.
            layer = std::stoi(it.key());
        } catch (const std::exception&) {
        }
        if (layer < 0 || layer >= LayerTable::kCount) throw ContentError(full, at, "layers are numbered 0 to 31");
        if (!it->is_string()) throw ContentError(full, at, "a layer name is a string");
        layers_.SetName(layer, it->get<std::string>());
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::Frame(double realSeconds) {
    // The clock moves first, because the trace and whatever runs below belong to the new frame.
    time_.BeginFrame(realSeconds);
    Trace::SetFrame(time_.FrameCount());
    // A waiting scene becomes active here, before systems and components run, so its nodes take
    // part in this whole frame.
    scenes_.Poll();
    for (System* s : systems_) s->FrameBegin(*this);

    // Runs zero or more times in a frame. Pending starts come first in each step, so a component
    // gets its Start before its first FixedUpdate.
    while (time_.NextFixedStep()) {
        RunPendingStarts();
        ForEachRunning(ComponentType::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        for (System* s : systems_) s->FixedStep(*this);
        routines_.ResumeFixedStepWaits();
    }
    time_.EndFixedSteps();

    // Needed again although the fixed steps do it: a frame may have no fixed step, and the last
    // step may have enabled something new.
    RunPendingStarts();
    ForEachRunning(ComponentType::kUpdate, [](Component& c) { c.Update(); });
    routines_.ResumeFrameWaits();
    tweens_.Update();
    ForEachRunning(ComponentType::kLateUpdate, [](Component& c) { c.LateUpdate(); });
    for (System* s : systems_) s->Render(*this);

    routines_.ResumeEndOfFrameWaits();
    // Deferred destruction waits until rendering and the end-of-frame routines are through, so an
    // object passed to Destroy during Update still exists for them. Compaction follows it to close
    // the holes it leaves.
    ProcessDestroyQueue();
    CompactComponentList();
    for (System* s : systems_) s->FrameEnd(*this);
    scenes_.FrameDone();
}

// Calls `f` on the components whose due byte contains `hook`, in list order. The byte array runs
// parallel to components_, so idle stretches are skipped without touching the components.
template <class F>
void World::ForEachRunning(uint8_t hook, F&& f) {
    // Components added during the loop are appended and not started yet, so a snapshot of the
    // size is enough; the list is re-read each step because it may grow.
    const size_t n = components_.size();
    // Repeats the hook's byte eight times: 0x04 becomes 0x0404040404040404. One AND then tests
    // eight components for that hook.
    const uint64_t hookInEight = 0x0101010101010101ull * hook;
    for (size_t i = 0; i < n; ++i) {
        // Sixty-four, then eight at a time past idle ones: most components are pooled and asleep, and most have
        // only some of the hooks. No hook runs between reading the eight and reaching them, so
        // none of them can become due meanwhile.
        if ((i & 63) == 0 && i + 64 <= n) {
            uint64_t words[8];
            // Copying the bytes into words avoids alignment and aliasing trouble. Byte order does
            // not matter, as the result is only compared with zero.
            std::memcpy(words, due_.data() + i, sizeof words);
            uint64_t any = 0;
            for (uint64_t w : words) any |= w;
            if ((any & hookInEight) == 0) {
                // The loop's own increment adds the last one: from 128 to 191, then on to 192.
                i += 63;
                continue;
            }
        }
        if ((i & 7) == 0 && i + 8 <= n) {
            uint64_t eight;
            std::memcpy(&eight, due_.data() + i, sizeof eight);
            if ((eight & hookInEight) == 0) {
                i += 7;
                continue;
            }
        }
        // The byte is read at the moment of the call. A component destroyed by an earlier hook in
        // this loop has byte 0 as well as a null pointer, so the null is never dereferenced.
        if (due_[i] & hook) f(*components_[i]);
    }
}

void World::RunPendingStarts() {
    while (!startQueue_.empty()) {
        // Swapping leaves an empty queue for the Start calls to add to. The outer loop then takes
        // those too, so a component made and enabled in a Start is started in the same pass.
        startScratch_.swap(startQueue_);
        for (size_t i = 0; i < startScratch_.size(); ++i) {
            auto* c = static_cast<Component*>(ObjectTable::Lookup(startScratch_[i]));
            if (!c) continue;
            // Cleared even if the component is passed over below; one that was disabled before its
            // start can then be queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->enabledNow_ || c->destroyRequested_ || c->node_->destroyRequested_) continue;
            // Set before the call because Start may destroy the component; nothing touches it
            // afterwards.
            c->started_ = true;
            UpdateDue(*c);
            c->Start();
        }
        startScratch_.clear();
    }
}

void World::SetApplicationPaused(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Destroyed components leave nulls in the list until compaction, hence the test.
        // Components that are enabled but not yet started are told as well.
        if (c && c->enabledNow_ && !c->destroyRequested_) c->OnApplicationPause(paused);
    }
}

// ---------------------------------------------------------------------------------------------
// Activation

void World::RegisterComponent(Component& c) {
    // The three steps keep one invariant: listIndex_ is the component's position in both
    // components_ and due_. The byte stays 0 until the component's state is worked out by
    // UpdateDue.
    ObjectTable::Register(c);
    c.listIndex_ = static_cast<int32_t>(components_.size());
    components_.push_back(&c);
    due_.push_back(0);
    ++liveComponents_;
}

// The flag keeps a component from standing in the queue twice when it is switched off and on
// before its start.
void World::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(c.Id());
}

// Awake runs once, at the first activation, even if the component itself is disabled; OnEnable and
// Start wait until it is enabled.
void World::EnableComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have switched its own node off, in which case OnEnable must not follow.
        if (!c.node_->activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.enabledNow_) {
        // Set before the callback, so that an OnEnable which disables its component again gets a
        // matching OnDisable. Its start may still be queued, but RunPendingStarts passes over it.
        c.enabledNow_ = true;
        UpdateDue(c);
        c.OnEnable();
        if (!c.started_) QueueStart(c);
    }
}

void World::DisableComponent(Component& c, bool stopRoutines) {
    // Done before the enabledNow_ test, because a component that is already disabled may still
    // have routines running.
    if (stopRoutines && c.routines_.count > 0) routines_.StopAll(c.routines_);
    if (c.enabledNow_) {
        c.enabledNow_ = false;
        UpdateDue(c);
        c.OnDisable();
    }
}

void World::ActivateIfNeeded(Node& node) {
    // A node without a parent counts as active only if it is a scene root; one that is still being
    // built stays inactive until it is linked.
    const bool want = node.activeSelf_ && (node.parent_ ? node.parent_->activeInHierarchy_ : node.isSceneRoot_);
    if (want != node.activeInHierarchy_) SetHierarchyActive(node, want);
}

void World::SetHierarchyActive(Node& top, bool on) {
    // First the whole subtree changes state, then the callbacks run in pre-order, so that an
    // OnEnable already sees its children active. A callback may change things again: each node's
    // callbacks run only while it is still in the state this call gave it.
    const size_t begin = activationStack_.size();
    auto collect = [&](auto& self, Node& n) -> void {
        n.activeInHierarchy_ = on;
        activationStack_.push_back(n.Id());
        for (Node* ch : n.children_) {
            // Going on, a child follows if its own flag is on; going off, if it is active now. A
            // child that is switched off itself ends the descent, and its subtree stays off.
            const bool follows = on ? ch->activeSelf_ : ch->activeInHierarchy_;
            if (follows && ch->activeInHierarchy_ != on) self(self, *ch);
        }
    };
    collect(collect, top);
    const size_t end = activationStack_.size();
    // A callback may call this method again. The inner call pushes its ids above `end` and cuts
    // the stack back to where it began, so the range walked here survives, though its memory may
    // move.
    for (size_t k = begin; k < end; ++k) {
        auto* n = static_cast<Node*>(ObjectTable::Lookup(activationStack_[k]));
        if (!n) continue;
        // The size is read anew each time, so a component added by a callback is reached too.
        for (size_t ci = 0; ci < n->components_.size() && n->activeInHierarchy_ == on; ++ci) {
            Component& c = *n->components_[ci];
            if (on) EnableComponent(c);
            else DisableComponent(c, true);
        }
    }
    activationStack_.resize(begin);
}

// ---------------------------------------------------------------------------------------------
// Making nodes

Node& World::NewNode(std::string name, Scene& scene) {
    // The tree holds plain pointers, and DeleteSubtree is what frees the node. A caller must link
    // it to a parent or a scene, or no teardown will reach it.
    auto* n = new Node(*this, scene, std::move(name));
    ObjectTable::Register(*n);
    return *n;
}

// The node must be detached already: it is added to the roots without a check for a former parent
// or a second entry. Activation is left to the caller.
void World::AttachRoot(Node& node, Scene& scene) {
    node.TransformsChanged();
    node.parent_ = nullptr;
    if (node.scene_ != &scene) SetSceneOf(node, scene);
    scene.roots.push_back(&node);
    node.isSceneRoot_ = true;
}

// A node that is neither a child nor a root is left unlinked as it is. The scene pointer stays,
// since AttachRoot changes it when needed.
void World::DetachFromParent(Node& node) {
    node.TransformsChanged();
    if (node.parent_) {
        std::erase(node.parent_->children_, &node);
        node.parent_->SubtreeChanged();
        node.parent_ = nullptr;
    } else if (node.isSceneRoot_) {
        std::erase(node.scene_->roots, &node);
        node.isSceneRoot_ = false;
    }
}

// The whole subtree moves along, so that children later created under any of its nodes land in the
// same scene.
void World::SetSceneOf(Node& node, Scene& scene) {
    node.scene_ = &scene;
    for (Node* ch : node.children_) SetSceneOf(*ch, scene);
}

Node& World::CreateNode(std::string name, Node* parent) {
    Node& n = NewNode(std::move(name), parent ? *parent->scene_ : active_);
    if (parent) {
        n.TransformsChanged();
        n.parent_ = parent;
        parent->children_.push_back(&n);
        parent->SubtreeChanged();
    } else {
        AttachRoot(n, active_);
    }
    // Comes after linking, because the result depends on the parent's state or on being a scene
    // root.
    ActivateIfNeeded(n);
    return n;
}

// Builds template nodes `first` up to but not including `end`, and leaves the top ones unlinked
// and inactive. `created` is indexed like the template, with null outside the range. It is usually
// the shared scratch list, so a later build overwrites it.
void World::BuildFromTemplate(const Template& tpl, uint32_t first, uint32_t end, Scene& scene,
                              std::vector<Node*>& created) {
    const auto& nodes = tpl.Nodes();
    created.assign(nodes.size(), nullptr);
    for (uint32_t i = first; i < end; ++i) {
        const TemplateNode& tn = nodes[i];
        Node& n = NewNode(tn.name, scene);
        n.tag_ = tn.tag;
        n.layer_ = tn.layer;
        n.activeSelf_ = tn.active;
        n.localPosition_ = tn.position;
        n.localRotation_ = tn.rotation;
        n.localScale_ = tn.scale;
        // Room for its children at once, and for one at least: pooled pieces are parented under
        // leaves (spots) in play, and a first child would otherwise allocate then.
        uint32_t childCount = 0;
        // Steps from child to child by subtree size, so grandchildren are not counted: sizes 3 and
        // 1 under a node of size 5 give 2.
        for (uint32_t k = i + 1; k < i + tn.subtreeSize; k += nodes[k].subtreeSize) ++childCount;
        n.children_.reserve(std::max<uint32_t>(childCount, 1));
        created[i] = &n;
        // Pre-order puts a parent before its children, so its copy exists by now. The top nodes of
        // a scene have the unbuilt container as parent and remain unlinked for AttachRoot.
        if (tn.parent >= 0 && created[static_cast<size_t>(tn.parent)]) {
            Node* p = created[static_cast<size_t>(tn.parent)];
            n.TransformsChanged();
            n.parent_ = p;
            p->children_.push_back(&n);
            p->SubtreeChanged();
        }
    }
    // All components exist before any field is copied, so references between them resolve.
    for (uint32_t i = first; i < end; ++i) {
        for (const auto& proto : nodes[i].components) {
            Component& c = created[i]->AddComponent(proto->Type());
            c.enabled_ = proto->enabled_;
        }
    }
    const TemplateCloneContext ctx(created);
    for (uint32_t i = first; i < end; ++i) {
        const auto& protos = nodes[i].components;
        // Prototype k and component k belong together because the loop above added them in this
        // order.
        for (size_t k = 0; k < protos.size(); ++k) {
            const ComponentType& type = protos[k]->Type();
            type.clone(*protos[k], *created[i]->components_[k], ctx);
        }
    }
}

Node& World::Instantiate(const Template& tpl, Node* parent) {
    if (tpl.IsScene()) throw std::logic_error("scene '" + tpl.Path() + "' is loaded by the scene manager, not cloned");
    BuildFromTemplate(tpl, 0, static_cast<uint32_t>(tpl.Nodes().size()), parent ? *parent->scene_ : active_, buildScratch_);
    // Taken before activation, since an Awake may instantiate something itself and refill the
    // scratch list.
    Node& root = *buildScratch_[0];
    if (parent) {
        root.TransformsChanged();
        root.parent_ = parent;
        parent->children_.push_back(&root);
        parent->SubtreeChanged();
    } else {
        AttachRoot(root, active_);
    }
    // Activation comes last, so Awake finds the complete copy in its place in the tree.
    ActivateIfNeeded(root);
    return root;
}

Node& World::Instantiate(const Template& tpl, const Vec3& position, const Quat& rotation, Node* parent) {
    if (tpl.IsScene()) throw std::logic_error("scene '" + tpl.Path() + "' is loaded by the scene manager, not cloned");
    BuildFromTemplate(tpl, 0, static_cast<uint32_t>(tpl.Nodes().size()), parent ? *parent->scene_ : active_, buildScratch_);
    Node& root = *buildScratch_[0];
    if (parent) {
        root.TransformsChanged();
        root.parent_ = parent;
        parent->children_.push_back(&root);
        parent->SubtreeChanged();
    } else {
        AttachRoot(root, active_);
    }
    // Placed after linking, when the parent is known, and before activation, so Awake and OnEnable
    // already see the final position and rotation.
    root.SetPosition(position);
    root.SetRotation(rotation);
    ActivateIfNeeded(root);
    return root;
}

// Copies the original's present state, not that of the template it came from. The copied
// components are new ones, so they go through Awake, OnEnable and Start themselves.
Node& World::Instantiate(const Node& original, Node* parent) {
    Scene& scene = parent ? *parent->scene_ : active_;
    std::vector<std::pair<const Node*, Node*>> map;
    auto build = [&](auto& self, const Node& src, Node* copyParent) -> Node& {
        Node& n = NewNode(src.name_, scene);
        n.tag_ = src.tag_;
        n.layer_ = src.layer_;
        n.activeSelf_ = src.activeSelf_;
        n.localPosition_ = src.localPosition_;
        n.localRotation_ = src.localRotation_;
        n.localScale_ = src.localScale_;
        if (copyParent) {
            n.TransformsChanged();
            n.parent_ = copyParent;
            copyParent->children_.push_back(&n);
            copyParent->SubtreeChanged();
        }
        map.emplace_back(&src, &n);
        for (const Node* ch : src.children_) self(self, *ch, &n);
        return n;
    };
    // The copy is kept apart until it is complete. Even if `parent` lies inside the original, the
    // walk cannot run into its own output.
    Node& root = build(build, original, nullptr);
    for (const auto& [src, dst] : map) {
        for (const auto& c : src->components_) {
            if (!c->type_ || !c->type_->clone)
                throw std::logic_error("component " + std::string(c->TypeName()) + " is not registered and cannot be cloned");
            Component& copy = dst->AddComponent(*c->type_);
            copy.enabled_ = c->enabled_;
        }
    }
    // Built once every copy has its components, because references to components are mapped by
    // their position on the node.
    LiveCloneContext ctx(map);
    for (const auto& [src, dst] : map)
        for (size_t k = 0; k < src->components_.size(); ++k)
            src->components_[k]->type_->clone(*src->components_[k], *dst->components_[k], ctx);
    if (parent) {
        root.TransformsChanged();
        root.parent_ = parent;
        parent->children_.push_back(&root);
        parent->SubtreeChanged();
    } else {
        AttachRoot(root, active_);
    }
    ActivateIfNeeded(root);
    return root;
}

void World::ReplaceScene(const std::string& name, const Template& sceneTpl) {
    while (!active_.roots.empty()) DestroyNow(*active_.roots.back());
    active_.name = name;
    const auto& nodes = sceneTpl.Nodes();
    // Starts at 1 to leave out the container, whose children become the roots.
    BuildFromTemplate(sceneTpl, 1, static_cast<uint32_t>(nodes.size()), active_, buildScratch_);
    // Ids are kept because waking one root may destroy another, and because an Awake that
    // instantiates overwrites the scratch list.
    std::vector<ObjectId> roots;
    for (uint32_t i = 1; i < nodes.size(); i += nodes[i].subtreeSize) {
        Node& root = *buildScratch_[i];
        AttachRoot(root, active_);
        roots.push_back(root.Id());
    }
    // Every root exists before the first Awake, so managers can find each other.
    for (ObjectId id : roots)
        if (auto* root = static_cast<Node*>(ObjectTable::Lookup(id))) ActivateIfNeeded(*root);
}

// Moves the whole tree the node stands in, not just the node. Active states do not change and no
// activation callbacks run.
void World::DontDestroyOnLoad(Node& node) {
    Node& root = node.Root();
    if (root.scene_ == &persistent_) return;
    DetachFromParent(root);
    AttachRoot(root, persistent_);
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::MarkDestroyRequested(Node& n) {
    // Marks the whole subtree and brings the due bytes up to date at once, without waiting for the
    // deletion. A pending Start of a marked component is dropped.
    n.destroyRequested_ = true;
    for (const auto& c : n.components_) UpdateDue(*c);
    for (Node* ch : n.children_) MarkDestroyRequested(*ch);
}

void World::Destroy(Node& node) {
    // Descendants of a destroyed node are marked too, so destroying one of them afterwards queues
    // nothing: it goes with its ancestor.
    if (node.destroyRequested_) return;
    MarkDestroyRequested(node);
    destroyQueue_.push_back(node.Id());
}

void World::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    UpdateDue(component);
    destroyQueue_.push_back(component.Id());
}

// Does not wait for the end of the frame: pointers to the node and its subtree are dead on return.
void World::DestroyImmediate(Node& node) { DestroyNow(node); }

void World::ProcessDestroyQueue() {
    // An OnDestroy may ask for more destruction. Those requests go into the swapped-in empty queue
    // and are carried out in the same frame.
    while (!destroyQueue_.empty()) {
        destroyScratch_.swap(destroyQueue_);
        for (size_t i = 0; i < destroyScratch_.size(); ++i) {
            Object* o = ObjectTable::Lookup(destroyScratch_[i]);
            if (!o) continue;  // already gone with an ancestor
            if (auto* n = dynamic_cast<Node*>(o)) DestroyNow(*n);
            else DestroyComponentNow(*static_cast<Component*>(o));
        }
        destroyScratch_.clear();
    }
}

// The order is fixed: mark, switch off (which runs OnDisable), OnDestroy from the top down, then
// unlink and free. Nothing is freed before the callbacks, so an OnDestroy can still reach the
// other nodes of the subtree.
void World::DestroyNow(Node& node) {
    const ObjectId id = node.Id();
    MarkDestroyRequested(node);
    if (node.activeInHierarchy_) SetHierarchyActive(node, false);
    auto callOnDestroy = [](auto& self, Node& n) -> void {
        // A component that never had its Awake gets no OnDestroy either.
        for (size_t i = 0; i < n.components_.size(); ++i)
            if (n.components_[i]->awoken_) n.components_[i]->OnDestroy();
        for (size_t i = 0; i < n.children_.size(); ++i) self(self, *n.children_[i]);
    };
    callOnDestroy(callOnDestroy, node);
    if (ObjectTable::Lookup(id) != &node) return;  // an OnDestroy destroyed it already
    DetachFromParent(node);
    DeleteSubtree(node);
}

void World::DeleteSubtree(Node& node) {
    for (Node* ch : node.children_) {
        ch->TransformsChanged();
        ch->parent_ = nullptr;  // the parent is going too: no need to unlink one by one
        DeleteSubtree(*ch);
    }
    node.children_.clear();
    for (auto& c : node.components_) {
        // Routines are stopped once more here, since an OnDestroy may have started some after the
        // node was switched off.
        if (c->routines_.count > 0) routines_.StopAll(c->routines_);
        // The slot is emptied, not erased: a frame loop may be walking the list by index, and the
        // other components' listIndex_ values must stay right.
        components_[static_cast<size_t>(c->listIndex_)] = nullptr;
        due_[static_cast<size_t>(c->listIndex_)] = 0;
        ++componentHoles_;
        --liveComponents_;
    }
    node.components_.clear();
    delete &node;
}

void World::DestroyComponentNow(Component& c) {
    DisableComponent(c, true);
    if (c.awoken_) c.OnDestroy();
    Node& n = *c.node_;
    // Searched for after the callbacks, which may have shifted the node's list.
    const int index = n.ComponentIndex(c);
    if (index < 0) return;
    if (c.routines_.count > 0) routines_.StopAll(c.routines_);
    components_[static_cast<size_t>(c.listIndex_)] = nullptr;
    due_[static_cast<size_t>(c.listIndex_)] = 0;
    ++componentHoles_;
    --liveComponents_;
    // Erased last, because the steps above still read fields of `c`.
    n.components_.erase(n.components_.begin() + index);
    n.SubtreeChanged();
}

// Closes the holes in place and keeps the order, so components go on running in the order they
// were added: [A, null, B] becomes [A, B], with B's index now 1. It moves entries, so it must not
// run while a loop walks the list.
void World::CompactComponentList() {
    if (componentHoles_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        if (Component* c = components_[i]) {
            c->listIndex_ = static_cast<int32_t>(out);
            due_[out] = due_[i];
            components_[out++] = c;
        }
    }
    components_.resize(out);
    due_.resize(out);
    componentHoles_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Finding

Node* World::Find(std::string_view nameOrPath) const {
    // A leading slash ties the first name to a scene root: "/UI/Score" needs a root called UI,
    // while "UI/Score" accepts an active UI at any depth and looks for Score from there.
    const bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
    std::string_view path = rooted ? nameOrPath.substr(1) : nameOrPath;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // The active scene is searched first, so on equal names it wins over persistent nodes. Within
    // one root only the first match for the first name is followed; if the rest is not found under
    // it, the search goes on with the next root.
    for (const Scene* s : {&active_, &persistent_}) {
        for (Node* r : s->roots) {
            Node* start = rooted ? (r->Name() == first && r->ActiveInHierarchy() ? r : nullptr) : SearchByName(*r, first);
            if (!start) continue;
            Node* hit = rest.empty() ? start : start->Find(rest);
            if (hit && hit->ActiveInHierarchy()) return hit;
        }
    }
    return nullptr;
}

Node* World::FindWithTag(std::string_view tag) const {
    for (const Scene* s : {&active_, &persistent_})
        for (Node* r : s->roots)
            if (Node* hit = FirstWithTag(*r, tag)) return hit;
    return nullptr;
}

// Appends to `out` without clearing it: active scene first, then persistent nodes, parents before
// children.
void World::FindAllWithTag(std::string_view tag, std::vector<Node*>& out) const {
    for (const Scene* s : {&active_, &persistent_})
        for (Node* r : s->roots) AllWithTag(*r, tag, out);
}

// ---------------------------------------------------------------------------------------------

size_t World::CollectGarbage() {
    // Measured before the trimming, so the result is what was parked on entry, not what was freed.
    const size_t parked = FramePool::ParkedBytes();
    routines_.Trim();
    tweens_.Trim();
    ObjectTable::Trim();
    // The per-frame lists keep the room reserved for them at construction: handing it back would
    // only make the next frames of play allocate it again.
    auto trim = [](std::vector<ObjectId>& v) {
        // A scratch list that is not empty is in use by a caller further up, such as a Start that
        // asked for this collection, and must be left alone.
        if (!v.empty() || v.capacity() <= kStandingReserve) return;
        std::vector<ObjectId> kept;
        kept.reserve(kStandingReserve);
        // The oversized buffer ends up in `kept` and is freed with it.
        v.swap(kept);
    };
    trim(startScratch_);
    trim(destroyScratch_);
    buildScratch_.clear();
    buildScratch_.shrink_to_fit();
    return parked;
}

}  // namespace eng
