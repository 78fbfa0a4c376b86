/*
 * Passes a component's enable switch and timed routines on to its world, whose scheduler runs the
 * routines while the component's own list tracks them for StopAllRoutines.
 */
#include "core/Component.h"

#include "core/Node.h"
#include "core/World.h"
#include "platform/Log.h"

namespace eng {

Component::~Component() = default;

World& Component::GetWorld() const { return node_->GetWorld(); }

std::string_view Component::TypeName() const { return type_ && type_->name ? type_->name : "(unregistered)"; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake or on an inactive node only the flag changes; the world is not called.
    if (!node_ || !node_->ActiveInHierarchy() || !awoken_) return;
    if (enabled) node_->GetWorld().EnableComponent(*this);
    else node_->GetWorld().DisableComponent(*this, false);
}

RoutineHandle Component::StartRoutine(Routine r) {
    // A refused start returns an empty handle, and the routine is dropped.
    if (!node_ || !node_->ActiveInHierarchy() || destroyRequested_) {
        Log::Dev("routine not started: ", node_ ? node_->Name() : std::string("?"), " is inactive");
        return {};
    }
    return node_->GetWorld().Routines().Start(&routines_, std::move(r));
}

void Component::StopRoutine(RoutineHandle h) {
    if (node_) node_->GetWorld().Routines().Stop(h);
}

void Component::StopAllRoutines() {
    if (node_) node_->GetWorld().Routines().StopAll(routines_);
}

}  // namespace eng
