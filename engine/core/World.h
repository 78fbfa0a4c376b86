#pragma once
// The world: every live node and component, the clocks, routines, tweens, random source,
// resources and scenes, and the frame loop that drives them.
//
// One frame (World::Frame), in order:
//   1. frame start: clocks advance; a loaded scene whose activation is allowed becomes active;
//      systems' FrameBegin (input events)
//   2. pending Start calls
//   3. fixed steps, each: FixedUpdate of every component, systems' FixedStep (physics and its
//      contact callbacks), routines waiting for the fixed step
//   4. pending Start calls; Update
//   5. routines waiting a frame, seconds, unscaled seconds or a condition
//   6. tweens
//   7. LateUpdate
//   8. systems' Render
//   9. end of frame: routines waiting for the end of frame; deferred destruction (OnDisable and
//      OnDestroy of everything destroyed this frame); systems' FrameEnd
// Structural changes made during a phase are safe: new components join at the next start point,
// destruction waits for step 9.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ComponentRegistry.h"
#include "core/LayerTable.h"
#include "core/Node.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "core/System.h"
#include "core/Template.h"
#include "time/Random.h"
#include "time/RoutineScheduler.h"
#include "time/Time.h"
#include "time/Tween.h"

namespace eng {

struct WorldSettings {
    std::string contentRoot;
    uint64_t seed = 0;
    std::string cacheFolder;  // where rasterised pictures and synthesised sounds are kept; empty: nowhere
};

class World {
public:
    /// `registry` must hold every component type the content names; it must outlive the world.
    World(const ComponentRegistry& registry, WorldSettings settings);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& GetTime() { return time_; }
    RoutineScheduler& Routines() { return routines_; }
    TweenManager& Tweens() { return tweens_; }
    Random& GetRandom() { return random_; }
    Resources& GetResources() { return resources_; }
    SceneManager& Scenes() { return scenes_; }
    LayerTable& Layers() { return layers_; }
    const ComponentRegistry& Registry() const { return registry_; }

    /// Runs one frame that took `realSeconds` of wall (or simulated) time.
    void Frame(double realSeconds);
    /// Systems take part in every frame, in the order added; the world does not own them.
    void AddSystem(System& system) { systems_.push_back(&system); }
    void RemoveSystem(System& system);
    /// The first added system of type T, or null.
    template <class T>
    T* GetSystem() const {
        for (System* s : systems_)
            if (auto* t = FastCast<T>(s)) return t;
        return nullptr;
    }
    /// The application went to the background (true) or came back (false).
    void SetApplicationPaused(bool paused);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // --- making and destroying nodes
    Node& CreateNode(std::string name, Node* parent = nullptr);
    /// A copy of the template under `parent` (or a root of the active scene), with the template's
    /// local transform. Awake/OnEnable run before this returns if the copy is active.
    Node& Instantiate(const Template& tpl, Node* parent = nullptr);
    Node& Instantiate(const Template& tpl, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
    Node& Instantiate(const TemplateRef& tpl, Node* parent = nullptr) { return Instantiate(*tpl, parent); }
    /// A copy of a live node's subtree; references inside it point into the copy.
    Node& Instantiate(const Node& original, Node* parent = nullptr);
    /// Destroyed at the end of this frame.
    void Destroy(Node& node);
    void Destroy(Component& component);
    /// Destroyed now; not to be called on a node whose component is running.
    void DestroyImmediate(Node& node);
    /// Moves the node's root to the persistent scene: it survives scene changes.
    void DontDestroyOnLoad(Node& node);

    // --- finding (active nodes only, active scene first, then persistent nodes)
    /// "/Root/Child" is a path from a root; otherwise the first node with that name.
    Node* Find(std::string_view nameOrPath) const;
    Node* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<Node*>& out) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const Scene* s : {&active_, &persistent_})
            for (Node* r : s->roots)
                if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const Scene* s : {&active_, &persistent_})
            for (Node* r : s->roots) r->GetComponentsInChildren<T>(out, includeInactive);
    }
    Scene& ActiveScene() { return active_; }
    Scene& PersistentScene() { return persistent_; }

    // --- maintenance
    /// "Collect garbage": compacts lists and returns parked memory (routine frames, spare
    /// capacity). Returns the bytes of parked routine frames released.
    size_t CollectGarbage();
    size_t ComponentCount() const { return liveComponents_; }

private:
    friend class Node;
    friend class Component;
    friend class SceneManager;

    void LoadLayerNames();
    Node& NewNode(std::string name, Scene& scene);
    void RegisterComponent(Component& c);
    void AttachRoot(Node& node, Scene& scene);
    void DetachFromParent(Node& node);
    void SetSceneOf(Node& node, Scene& scene);
    void ActivateIfNeeded(Node& node);
    void SetHierarchyActive(Node& top, bool on);
    void EnableComponent(Component& c);
    void UpdateDue(const Component& c) {
        if (c.listIndex_ >= 0)
            due_[static_cast<size_t>(c.listIndex_)] =
                c.enabledNow_ && c.started_ && !c.destroyRequested_ && !c.node_->destroyRequested_
                    ? (c.type_ ? c.type_->frameHooks : ComponentType::kAllFrameHooks)
                    : 0;
    }
    void MarkDestroyRequested(Node& n);
    void DisableComponent(Component& c, bool stopRoutines);
    void QueueStart(Component& c);
    void RunPendingStarts();
    template <class F>
    void ForEachRunning(uint8_t hook, F&& f);
    void DestroyNow(Node& node);
    void DestroyComponentNow(Component& c);
    void DeleteSubtree(Node& node);
    void ProcessDestroyQueue();
    void CompactComponentList();
    /// Creates the nodes [first, end) of `tpl` (a whole subtree or the roots of a scene) with their
    /// components and fields, unattached and inactive; `created` maps template index to node.
    void BuildFromTemplate(const Template& tpl, uint32_t first, uint32_t end, Scene& scene, std::vector<Node*>& created);
    /// Replaces the active scene by `sceneTpl` (persistent nodes stay).
    void ReplaceScene(const std::string& name, const Template& sceneTpl);

    const ComponentRegistry& registry_;
    Time time_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    Random random_;
    LayerTable layers_;
    Resources resources_;
    SceneManager scenes_;
    Scene active_;
    Scene persistent_;
    std::vector<System*> systems_;

    std::vector<Component*> components_;  // creation order; null where destroyed until compaction
    // Beside components_: the type's own frame hooks where they are due (enabled, started, not
    // being destroyed), else 0. The phases scan these bytes instead of visiting every component.
    std::vector<uint8_t> due_;
    size_t componentHoles_ = 0;
    size_t liveComponents_ = 0;
    static constexpr size_t kStandingReserve = 256;  // entries of each per-frame list
    std::vector<ObjectId> startQueue_;
    std::vector<ObjectId> startScratch_;
    std::vector<ObjectId> activationStack_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> destroyScratch_;
    std::vector<Node*> buildScratch_;
    bool quitRequested_ = false;
};

}  // namespace eng
