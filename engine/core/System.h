#pragma once
// An engine service that takes part in the frame (physics, rendering, input, audio). Systems run
// in the order they were added, at fixed points of World::Frame.
namespace eng {

class World;

class System {
public:
    virtual ~System() = default;
    /// Start of the frame: input events are read here.
    virtual void FrameBegin(World&) {}
    /// After the FixedUpdate of every component, once per fixed step (physics steps here).
    virtual void FixedStep(World&) {}
    /// After LateUpdate.
    virtual void Render(World&) {}
    /// After deferred destruction, last thing in the frame.
    virtual void FrameEnd(World&) {}
};

}  // namespace eng
