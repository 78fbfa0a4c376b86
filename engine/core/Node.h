#pragma once
// A scene object: name, tag, layer, active flag, place in the tree, transform and components.
//
// The transform is local position, rotation and scale relative to the parent; world values are
// derived on request, and kept until a transform or parent on the node's path to its root changes
// (physics, the scripts and drawing ask each node several times a frame). A node with no parent is a root of
// its scene. Children keep their sibling order, which is also their drawing and search order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/FastCast.h"
#include "core/Math.h"
#include "core/Object.h"

namespace eng {

class World;
struct Scene;

class Node final : public Object {
public:
    ~Node() override;

    World& GetWorld() const { return *world_; }
    Scene& GetScene() const { return *scene_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Switching on runs Awake/OnEnable down the subtree, switching off OnDisable (and stops the
    /// routines of every component that leaves the active hierarchy).
    void SetActive(bool active);
    bool IsDestroyRequested() const { return destroyRequested_; }
    /// False while the node is being built from a template (not yet in any scene tree).
    bool IsInScene() const;

    // --- hierarchy
    Node* Parent() const { return parent_; }
    Node& Root();
    /// Moves this node under `parent` (null: a root of its scene), as the last child. With
    /// `keepWorld` the world position, rotation and scale stay as they are.
    void SetParent(Node* parent, bool keepWorld = true);
    size_t ChildCount() const { return children_.size(); }
    /// Room for `n` children, so that taking a child later (a pooled effect) allocates nothing.
    void ReserveChildren(size_t n) { children_.reserve(n); }
    Node& Child(size_t i) const { return *children_[i]; }
    const std::vector<Node*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    /// Finds a descendant by a path of names, "Body/Gun"; inactive nodes are found too.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node& ancestor) const;
    /// Grows whenever a node or component joins, leaves or moves within this subtree: what was
    /// gathered from the subtree is still good while this has not grown.
    uint64_t SubtreeStamp() const { return subtreeStamp_; }

    // --- transform
    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Moved();
    }
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = q;
        TransformsChanged();
    }
    float LocalZDegrees() const { return localRotation_.ZDegrees(); }
    void SetLocalZDegrees(float deg) { SetLocalRotation(Quat::FromZDegrees(deg)); }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        TransformsChanged();
    }

    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Quat Rotation() const;
    void SetRotation(const Quat& world);
    float ZDegrees() const { return Rotation().ZDegrees(); }
    /// World scale, ignoring any skew that rotated non-uniform parents would give.
    Vec3 LossyScale() const;
    void Translate(const Vec3& delta) { SetPosition(Position() + delta); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    // --- components
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), &ComponentTypeOf<T>());
        return ref;
    }
    /// Adds a component made from its registered type (what templates do).
    Component& AddComponent(const ComponentType& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (auto* t = FastCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = FastCast<T>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    }
    /// Searches this node, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Node* ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (Node* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    int ComponentIndex(const Component& c) const;

private:
    friend class World;
    Node(World& world, Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> c, const ComponentType* type);
    // The world values kept by this node and its descendants are stale from here on (a move
    // alone leaves their rotations and scales good). Stamps come from one clock, so a kept value
    // is good while nothing on its path to the root has a later stamp: a node moving leaves the
    // values kept elsewhere alone.
    void TransformsChanged() { changedAt_ = movedAt_ = ++transformClock_; }
    void Moved() { movedAt_ = ++transformClock_; }
    bool Fresh(uint64_t keptAt, bool position) const {
        if (keptAt == 0) return false;
        for (const Node* n = this; n; n = n->parent_)
            if (n->changedAt_ > keptAt || (position && n->movedAt_ > keptAt)) return false;
        return true;
    }
    void SubtreeChanged() {
        const uint64_t stamp = ++subtreeClock_;
        for (Node* n = this; n; n = n->parent_) n->subtreeStamp_ = stamp;
    }

    World* world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool isSceneRoot_ = false;  // listed in its scene's roots

    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // owned: deleted with the node
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    std::vector<std::unique_ptr<Component>> components_;

    inline static uint64_t transformClock_ = 1;  // main thread only, as nodes are
    uint64_t changedAt_ = 0;  // the clock when this node's rotation, scale or parent last changed
    uint64_t movedAt_ = 0;    // ... or its position, or any of those
    mutable uint64_t keptPositionAt_ = 0, keptRotationAt_ = 0, keptScaleAt_ = 0;  // 0: none kept
    inline static uint64_t subtreeClock_ = 0;
    uint64_t subtreeStamp_ = 0;
    mutable Vec3 keptPosition_;
    mutable Quat keptRotation_;
    mutable Vec3 keptScale_;
};

template <class T>
T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}

}  // namespace eng
