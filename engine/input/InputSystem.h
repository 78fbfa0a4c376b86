#pragma once
// One-finger input: the platform's events turned into a per-frame "touch" (press, hold, release,
// position), the back key, application pause and quit.
//
// The touch is the left mouse button, any finger, Space or the Up arrow; several at once count as
// one touch, held while any is down, down when the first goes down and up when the last comes up.
// The position is in the window's pixels, origin top-left, y down; keys leave it where the pointer
// was. The back key is Escape, the phones' back key, the mouse's back button or a gamepad's B or
// Back button (those two arrive as the phones' back key). Losing focus or being minimised pauses the
// application (World::SetApplicationPaused(true), once) and lets go of the touch; coming back
// resumes it (once). Resizes and key presses go to the registered WindowEventListeners.
//
// Events are read in FrameBegin: the platform's queue when a window system is up, and the
// injected events (tests, the autoplay bot, input scripts), which take the same path as real ones
// and apply at the next FrameBegin, before the platform's events of that frame. An observer hears
// every event as it is applied (the input recorder).
#include <array>
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "core/System.h"
#include "input/Key.h"
#include "input/WindowEventListener.h"

namespace eng {

enum class TouchSource : uint8_t { Mouse, Finger };

/// One event of the platform's (or an injected one), as the input system applies it.
struct InputEvent {
    enum class Kind : uint8_t {
        Press, Release, Move, KeyDown, KeyUp, FocusLost, FocusGained, Minimized, Restored, Resized, Quit
    };
    Kind kind = Kind::Move;
    TouchSource source = TouchSource::Mouse;
    bool hasPosition = false;
    Vec2 position;   // window pixels
    int64_t id = 0;  // finger id or scan code
    int width = 0, height = 0;
};

class InputSystem;

/// Hears each event right after the input system has applied it.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void OnInputEvent(World& world, const InputEvent& e, const InputSystem& input) = 0;
};

struct InputSettings {
    bool systemEvents = true;  // read the platform's event queue; false: injected events only
};

class InputSystem : public System {
public:
    /// Fingers beyond this many are ignored (the others keep the touch held).
    static constexpr int kMaxFingers = 10;

    explicit InputSystem(InputSettings settings = {});
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void FrameBegin(World& world) override;

    // --- this frame
    bool TouchDown() const { return down_; }
    bool TouchUp() const { return up_; }
    bool TouchHeld() const { return held_; }
    Vec2 TouchPosition() const { return position_; }
    bool BackPressed() const { return back_; }
    /// Focus lost or minimised: the application is paused.
    bool InBackground() const { return background_; }
    /// The mouse button or a finger is down (the touch keys left out).
    bool PointerHeld() const { return mouseHeld_ || fingerCount_ > 0; }

    void AddListener(WindowEventListener& listener);
    void RemoveListener(WindowEventListener& listener);
    /// One observer at a time; null removes it. It must be removed before it dies.
    void SetObserver(InputObserver* observer) { observer_ = observer; }

    // --- injected events, applied at the next FrameBegin
    void InjectPress(Vec2 position, TouchSource source = TouchSource::Mouse, int64_t finger = 0);
    void InjectRelease(Vec2 position, TouchSource source = TouchSource::Mouse, int64_t finger = 0);
    void InjectMove(Vec2 position);
    void InjectKeyDown(int scancode);
    void InjectKeyUp(int scancode);
    void InjectKeyDown(Key key) { InjectKeyDown(ScanCode(key)); }
    void InjectKeyUp(Key key) { InjectKeyUp(ScanCode(key)); }
    /// A press and release of Escape.
    void InjectBack();
    void InjectFocusLost();
    void InjectFocusGained();
    void InjectMinimized();
    void InjectRestored();
    void InjectResize(int width, int height);
    void InjectQuit();

private:
    using Event = InputEvent;

    void Inject(const Event& e) { injected_.push_back(e); }
    void ReadSystemEvents(World& world);
    void Apply(World& world, const Event& e);
    void PressFinger(int64_t id);
    void ReleaseFinger(int64_t id);
    bool TracksFinger(int64_t id) const;
    void UpdateHeld();
    void UpdateBackground(World& world);

    InputSettings settings_;
    std::vector<Event> injected_;
    std::vector<WindowEventListener*> listeners_;  // null where removed, until the end of FrameBegin
    InputObserver* observer_ = nullptr;

    bool down_ = false, up_ = false, held_ = false, back_ = false;
    Vec2 position_;
    bool mouseHeld_ = false;
    uint8_t keysHeld_ = 0;  // bits: Space, Up
    std::array<int64_t, kMaxFingers> fingers_{};
    int fingerCount_ = 0;

    bool focused_ = true, minimized_ = false, background_ = false;
    bool gamepadsTried_ = false;
};

}  // namespace eng
