#pragma once
// A behaviour attached to a node. The world calls its hooks in this order:
//
//   Awake        once, when its node is first active in the hierarchy (even if the component is
//                disabled); all nodes of a freshly cloned template exist before any Awake runs
//   OnEnable     each time it becomes enabled on an active node, right after Awake the first time
//   Start        once, before its first FixedUpdate or Update: at the next start point of the frame
//                (before the fixed steps, or before Update)
//   FixedUpdate  every fixed step (0.02 s of game time)
//   Update       every frame
//   LateUpdate   every frame, after routines and tweens
//   OnDisable    when it is disabled or its node leaves the active hierarchy (and before OnDestroy)
//   OnDestroy    at the end of the frame in which it or its node was destroyed, if it was ever awake
//   OnApplicationPause(bool)  when the application goes to the background (true) and back (false)
//   OnCollision*/OnTrigger*   Enter/Stay/Exit after each physics step, on every component of the
//                colliders' nodes
//
// Within one phase, components run in creation order. A component whose node was asked to be
// destroyed receives no further per-frame hooks; handles to it stay valid until the end of frame.
// Deactivating its node stops its routines.
#include <string_view>

#include "core/Object.h"
#include "time/RoutineScheduler.h"

namespace eng {

class Node;
class World;
class Time;
struct ComponentType;
class Component;

/// What a contact or trigger callback learns about the other side. Valid during the call only.
struct Contact2D {
    Node* other = nullptr;             // the other collider's node (its tag is other->Tag())
    Component* otherCollider = nullptr;
    float pointX = 0, pointY = 0;      // a contact point in world units (solid contacts)
    float normalX = 0, normalY = 0;    // from this collider towards the other
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node& GetNode() const { return *node_; }
    World& GetWorld() const;
    /// The registered type (name, factory, field visitors).
    const ComponentType& Type() const { return *type_; }
    std::string_view TypeName() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return enabledNow_; }
    /// Destroyed this frame: no longer found by GetComponent, gone at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Shortcuts to the owning node.
    template <class T>
    T* GetComponent() const;

    /// Starts a timed routine owned by this component; it stops when the node is deactivated or
    /// destroyed. Starting one on an inactive node does nothing (and logs).
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    int RoutineCount() const { return routines_.count; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Physics: solid contacts and trigger overlaps, delivered after each physics step.
    virtual void OnCollisionEnter(const Contact2D&) {}
    virtual void OnCollisionStay(const Contact2D&) {}
    virtual void OnCollisionExit(const Contact2D&) {}
    virtual void OnTriggerEnter(const Contact2D&) {}
    virtual void OnTriggerStay(const Contact2D&) {}
    virtual void OnTriggerExit(const Contact2D&) {}

private:
    friend class World;
    friend class Node;
    friend class TemplateParser;
    Node* node_ = nullptr;
    const ComponentType* type_ = nullptr;
    int32_t listIndex_ = -1;  // place in the world's update list
    RoutineList routines_;
    bool enabled_ = true;     // the component's own switch
    bool enabledNow_ = false; // OnEnable delivered, OnDisable not yet
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
};

}  // namespace eng
