/*
 * Keeps the node tree: parents and sibling order, path search, the active flag, and world
 * transforms derived by walking up the parents. The transform setters write local values and stamp
 * the node from a shared clock; the world getters compute again once a node on the path to the
 * root has a later stamp. Structural changes stamp the node or parent concerned and everything
 * above it. Whatever touches scenes, registration or enabling is handed to the World.
 */
#include "core/Node.h"

#include <algorithm>
#include <cassert>

#include "core/World.h"

namespace eng {

Node::Node(World& world, Scene& scene, std::string name) : world_(&world), scene_(&scene), name_(std::move(name)) {}

Node::~Node() = default;

Node& Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return *n;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to ask, so being listed in a scene stands in for an active one. Under
    // an inactive parent, or in a tree outside the scene, only the node's own flag changes and the
    // World is not called.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : IsInScene();
    const bool now = active && parentActive;
    if (now != activeInHierarchy_) world_->SetHierarchyActive(*this, now);
}

bool Node::IsInScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->isSceneRoot_;
}

void Node::SetParent(Node* parent, bool keepWorld) {
    // Same parent means only the order changes, so the world transform holds whatever keepWorld
    // says.
    if (parent == parent_) {
        SetAsLastSibling();
        return;
    }
    // A cycle would make each walk up parent_ endless.
    assert(!parent || (parent != this && !parent->IsChildOf(*this)));
    // Read while the old parents are still linked, since these values are derived through them.
    const Vec3 pos = Position();
    const Quat rot = Rotation();
    const Vec3 scale = LossyScale();
    const bool wasInScene = IsInScene();
    TransformsChanged();
    world_->DetachFromParent(*this);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        parent->SubtreeChanged();
        // scene_ has to follow the new parent, because a later SetParent(nullptr) makes the node a
        // root of whichever scene it names.
        if (parent->scene_ != scene_) world_->SetSceneOf(*this, *parent->scene_);
    } else {
        world_->AttachRoot(*this, *scene_);
    }
    if (keepWorld) {
        SetPosition(pos);
        SetRotation(rot);
        const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
        // World scale is the parent's times the local one, so the local one is found by division:
        // 2 under a parent of 4 gives 0.5. On an axis where the parent's scale is 0 no local scale
        // can restore the old size, and the world number is stored as it is.
        localScale_ = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z};
    }
    // localScale_ was written directly above, and world values may have been kept since the first
    // stamp; this later stamp makes them stale.
    TransformsChanged();
    if (wasInScene || IsInScene()) world_->ActivateIfNeeded(*this);
}

int Node::SiblingIndex() const {
    if (!parent_) {
        const auto& roots = scene_->roots;
        auto it = std::find(roots.begin(), roots.end(), this);
        // A root that its scene does not list reports 0, the same as the first root.
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& sib = parent_ ? parent_->children_ : scene_->roots;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it == sib.end()) return;
    sib.erase(it);
    const int n = static_cast<int>(sib.size());
    // The index counts places after the node is taken out. In A, B, C, moving A to 1 leaves B, C
    // and gives B, A, C; -1 or anything past the end gives B, C, A.
    const int at = index < 0 || index > n ? n : index;
    sib.insert(sib.begin() + at, this);
    // Sibling order decides search order, so lists gathered from the parent or above are out of
    // date. Reordering roots alters no subtree.
    if (parent_) parent_->SubtreeChanged();
}

// Consumes the path one part at a time: "Body/Gun" steps to the child Body, then to its child Gun.
// An empty path gives this node, and a step that finds nothing ends the walk with null.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Extra slashes are skipped, so "/Body" still starts from this node and not from the root.
        if (part.empty() || part == ".") continue;
        const Node* next = nullptr;
        if (part == "..") {
            next = cur->parent_;
        } else {
            // The first child of that name wins and there is no going back: if it lacks the next
            // part the result is null, even when a later sibling of the same name has it.
            for (const Node* ch : cur->children_) {
                if (ch->name_ == part) {
                    next = ch;
                    break;
                }
            }
        }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

bool Node::IsChildOf(const Node& ancestor) const {
    // Starts at the parent, so a node is not its own child; SetParent tests that case separately.
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

// World transform: parent ∘ local, where a transform maps p to pos + rot * (scale ⊙ p). Kept
// values are the very numbers these computations give, so keeping them changes no result.
Vec3 Node::Position() const {
    if (!parent_) return localPosition_;
    if (Fresh(keptPositionAt_, true)) return keptPosition_;
    keptPosition_ = parent_->TransformPoint(localPosition_);
    // The clock starts at 1, so this is never 0, the mark for nothing kept. Any later change gets
    // a higher stamp.
    keptPositionAt_ = transformClock_;
    return keptPosition_;
}

void Node::SetPosition(const Vec3& world) {
    // Only the parents' transforms are undone; the node's own rotation and scale do not affect
    // where its origin lies.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Moved();
}

Quat Node::Rotation() const {
    if (!parent_) return localRotation_;
    // Moves are ignored here, as they turn nothing.
    if (Fresh(keptRotationAt_, false)) return keptRotation_;
    keptRotation_ = parent_->Rotation() * localRotation_;
    keptRotationAt_ = transformClock_;
    return keptRotation_;
}

void Node::SetRotation(const Quat& world) {
    // Solves parent * local = world for local; the inverse must stand on the left because
    // rotations do not commute.
    localRotation_ = parent_ ? parent_->Rotation().Inverse() * world : world;
    TransformsChanged();
}

Vec3 Node::LossyScale() const {
    if (!parent_) return localScale_;
    if (Fresh(keptScaleAt_, false)) return keptScale_;
    keptScale_ = Vec3::Scale(parent_->LossyScale(), localScale_);
    keptScaleAt_ = transformClock_;
    return keptScale_;
}

Vec3 Node::TransformPoint(const Vec3& local) const {
    // Scale, then rotate, then shift. With scale 2, a quarter turn taking x to y and position
    // (5,0,0), the point (1,0,0) becomes (2,0,0), (0,2,0) and then (5,2,0).
    const Vec3 p = localPosition_ + localRotation_.Rotate(Vec3::Scale(localScale_, local));
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    // The recursion reaches the root first, so the outermost transform is undone first, the
    // reverse of TransformPoint.
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vec3 r = localRotation_.Inverse().Rotate(inParent - localPosition_);
    // A zero scale flattens its axis and the original coordinate is lost; 0 is returned in place
    // of an infinity or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

Component& Node::AddComponent(const ComponentType& type) {
    auto c = type.create();
    Component& ref = *c;
    Attach(std::move(c), &type);
    return ref;
}

void Node::Attach(std::unique_ptr<Component> c, const ComponentType* type) {
    Component& ref = *c;
    // The owner and type are set before the World is given the component, and registering comes
    // before enabling.
    ref.node_ = this;
    ref.type_ = type;
    components_.push_back(std::move(c));
    SubtreeChanged();
    world_->RegisterComponent(ref);
    if (activeInHierarchy_) world_->EnableComponent(ref);
}

int Node::ComponentIndex(const Component& c) const {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == &c) return static_cast<int>(i);
    return -1;
}

}  // namespace eng
