#pragma once
// Window events the input system passes on to other services (the renderer: resizes, the
// fullscreen key). Register with InputSystem::AddListener; remove before the listener dies.
namespace eng {

class WindowEventListener {
public:
    virtual ~WindowEventListener() = default;
    /// The window's size changed, in screen points (as the window was created with).
    virtual void OnResize(int /*width*/, int /*height*/) {}
    /// A key went down (auto-repeat left out). Compare with eng::Key.
    virtual void OnKey(int /*scancode*/) {}
};

}  // namespace eng
