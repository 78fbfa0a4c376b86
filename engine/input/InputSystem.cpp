/*
 * Turns SDL events and injected events into one touch, a back key, pause and quit. FrameBegin
 * clears the one-frame flags, applies the injected events, then drains SDL's queue, translating
 * the events it knows into the same Event struct. Both routes end in Apply, which updates the
 * mouse, key and finger state and calls the listeners and the observer. UpdateHeld derives the
 * touch edges from that state, so it has to run after each change to it; UpdateBackground does the
 * same for the pause, from focus and minimising.
 */
#include "input/InputSystem.h"

#include <SDL.h>

#include <algorithm>

#include "core/World.h"

namespace eng {

// Key.h spells out its numbers without including SDL, so these stop the build if one checked here
// differs from SDL's scan code. Otherwise key comparisons would fail silently.
static_assert(ScanCode(Key::A) == SDL_SCANCODE_A && ScanCode(Key::Z) == SDL_SCANCODE_Z);
static_assert(ScanCode(Key::Return) == SDL_SCANCODE_RETURN && ScanCode(Key::Escape) == SDL_SCANCODE_ESCAPE);
static_assert(ScanCode(Key::Backspace) == SDL_SCANCODE_BACKSPACE && ScanCode(Key::Tab) == SDL_SCANCODE_TAB);
static_assert(ScanCode(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(ScanCode(Key::F1) == SDL_SCANCODE_F1 && ScanCode(Key::F11) == SDL_SCANCODE_F11 &&
              ScanCode(Key::F12) == SDL_SCANCODE_F12);
static_assert(ScanCode(Key::Right) == SDL_SCANCODE_RIGHT && ScanCode(Key::Left) == SDL_SCANCODE_LEFT &&
              ScanCode(Key::Down) == SDL_SCANCODE_DOWN && ScanCode(Key::Up) == SDL_SCANCODE_UP);
static_assert(ScanCode(Key::AppBack) == SDL_SCANCODE_AC_BACK);

namespace {

// One bit per key, so letting go of one leaves the other holding: 3 with Space released becomes 2,
// still nonzero.
constexpr uint8_t kSpaceBit = 1, kUpBit = 2;

uint8_t TouchKeyBit(int64_t scancode) {
    if (scancode == SDL_SCANCODE_SPACE) return kSpaceBit;
    if (scancode == SDL_SCANCODE_UP) return kUpBit;
    return 0;
}

bool IsBackKey(int64_t scancode) { return scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_AC_BACK; }

// Mouse positions come in screen points; the renderer works in the window's pixels, which differ
// on high-density displays.
bool MouseToPixels(Uint32 windowId, int x, int y, Vec2& out) {
    out = {static_cast<float>(x), static_cast<float>(y)};
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return true;
    int pw = 0, ph = 0, sw = 0, sh = 0;
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    SDL_GetWindowSize(w, &sw, &sh);
    // A window 800 points wide with 1600 pixels turns x = 100 into 200. If a size is zero, the
    // unscaled point set above stands, and nothing is divided by zero.
    if (sw > 0 && sh > 0 && pw > 0 && ph > 0)
        out = {static_cast<float>(x) * static_cast<float>(pw) / static_cast<float>(sw),
               static_cast<float>(y) * static_cast<float>(ph) / static_cast<float>(sh)};
    return true;
}

// Finger positions are fractions of the window under the finger.
bool FingerToPixels(Uint32 windowId, float x, float y, Vec2& out) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    // Falls back on the window with mouse focus when the event's own window can't be found.
    // Without either there is no size to scale by, so the result is false: the touch still counts
    // but the position stays where it was.
    if (!w) w = SDL_GetMouseFocus();
    if (!w) return false;
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    out = {x * static_cast<float>(pw), y * static_cast<float>(ph)};
    return true;
}

}  // namespace

InputSystem::InputSystem(InputSettings settings) : settings_(settings) {
    injected_.reserve(64);
    listeners_.reserve(8);
}

void InputSystem::AddListener(WindowEventListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void InputSystem::RemoveListener(WindowEventListener& listener) {
    // Nulled rather than erased: a listener may remove itself while being called.
    std::replace(listeners_.begin(), listeners_.end(), &listener, static_cast<WindowEventListener*>(nullptr));
}

void InputSystem::InjectPress(Vec2 position, TouchSource source, int64_t finger) {
    Inject({.kind = Event::Kind::Press, .source = source, .hasPosition = true, .position = position, .id = finger});
}
void InputSystem::InjectRelease(Vec2 position, TouchSource source, int64_t finger) {
    Inject({.kind = Event::Kind::Release, .source = source, .hasPosition = true, .position = position, .id = finger});
}
void InputSystem::InjectMove(Vec2 position) {
    Inject({.kind = Event::Kind::Move, .hasPosition = true, .position = position});
}
void InputSystem::InjectKeyDown(int scancode) { Inject({.kind = Event::Kind::KeyDown, .id = scancode}); }
void InputSystem::InjectKeyUp(int scancode) { Inject({.kind = Event::Kind::KeyUp, .id = scancode}); }
void InputSystem::InjectBack() {
    InjectKeyDown(Key::Escape);
    InjectKeyUp(Key::Escape);
}
void InputSystem::InjectFocusLost() { Inject({.kind = Event::Kind::FocusLost}); }
void InputSystem::InjectFocusGained() { Inject({.kind = Event::Kind::FocusGained}); }
void InputSystem::InjectMinimized() { Inject({.kind = Event::Kind::Minimized}); }
void InputSystem::InjectRestored() { Inject({.kind = Event::Kind::Restored}); }
void InputSystem::InjectResize(int width, int height) {
    Inject({.kind = Event::Kind::Resized, .width = width, .height = height});
}
void InputSystem::InjectQuit() { Inject({.kind = Event::Kind::Quit}); }

void InputSystem::FrameBegin(World& world) {
    // These flags last one frame. held_ and the position carry over, since a resting finger sends
    // no new events.
    down_ = up_ = back_ = false;

    // Events injected while these are applied (by a listener) wait for the next frame.
    const size_t n = injected_.size();
    for (size_t i = 0; i < n; ++i) {
        const Event e = injected_[i];  // a copy: the list may grow meanwhile
        Apply(world, e);
    }
    injected_.erase(injected_.begin(), injected_.begin() + static_cast<std::ptrdiff_t>(n));

    // Without SDL's video subsystem, as in a test with no window, the injected events are the
    // whole input.
    if (settings_.systemEvents && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Gamepads report through the same queue once their subsystem is up.
        if (!gamepadsTried_) {
            gamepadsTried_ = true;
            SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        ReadSystemEvents(world);
    }
    // The nulls can go now: the loops over the listeners have ended, so shifting the entries skips
    // nobody.
    std::erase(listeners_, nullptr);
}

void InputSystem::ReadSystemEvents(World& world) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // A fresh Event each time, so no id, position or size carries over from the previous one.
        // Below, leaving the outer switch leads to Apply, while continue drops the SDL event.
        Event e;
        switch (ev.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_X1 && ev.button.which != SDL_TOUCH_MOUSEID) {
                    // The mouse's back button is the back key.
                    e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
                    e.id = SDL_SCANCODE_AC_BACK;
                    break;
                }
                // Touches also arrive as fingers; their mouse copies would count twice.
                if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) continue;
                e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::Press : Event::Kind::Release;
                e.hasPosition = MouseToPixels(ev.button.windowID, ev.button.x, ev.button.y, e.position);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) continue;
                e.kind = Event::Kind::Move;
                e.hasPosition = MouseToPixels(ev.motion.windowID, ev.motion.x, ev.motion.y, e.position);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                // The reverse case of the mouse copies above: touches SDL makes up from the mouse,
                // which already came in as button and motion events.
                if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) continue;
                e.kind = ev.type == SDL_FINGERDOWN ? Event::Kind::Press
                         : ev.type == SDL_FINGERUP ? Event::Kind::Release
                                                   : Event::Kind::Move;
                e.source = TouchSource::Finger;
                e.id = ev.tfinger.fingerId;
                e.hasPosition = FingerToPixels(ev.tfinger.windowID, ev.tfinger.x, ev.tfinger.y, e.position);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (ev.key.repeat) continue;
                e.kind = ev.type == SDL_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
                e.id = ev.key.keysym.scancode;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: e.kind = Event::Kind::FocusLost; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: e.kind = Event::Kind::FocusGained; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: e.kind = Event::Kind::Minimized; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN: e.kind = Event::Kind::Restored; break;
                    // This event covers resizes by the program as well as by the user; handling
                    // SDL_WINDOWEVENT_RESIZED too would report the user's twice.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        e.kind = Event::Kind::Resized;
                        e.width = ev.window.data1;
                        e.height = ev.window.data2;
                        break;
                    default: continue;
                }
                break;
            // SDL sends button events only for controllers that have been opened. There is nothing
            // to apply here, hence the continue.
            case SDL_CONTROLLERDEVICEADDED:
                // Kept open for the program's life: SDL closes them at its own shutdown.
                SDL_GameControllerOpen(ev.cdevice.which);
                continue;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // A gamepad's B and Back buttons are the back key.
                if (ev.cbutton.button != SDL_CONTROLLER_BUTTON_B && ev.cbutton.button != SDL_CONTROLLER_BUTTON_BACK) continue;
                e.kind = ev.type == SDL_CONTROLLERBUTTONDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
                e.id = SDL_SCANCODE_AC_BACK;
                break;
            case SDL_APP_WILLENTERBACKGROUND: e.kind = Event::Kind::Minimized; break;
            case SDL_APP_DIDENTERFOREGROUND: e.kind = Event::Kind::Restored; break;
            case SDL_QUIT: e.kind = Event::Kind::Quit; break;
            default: continue;
        }
        Apply(world, e);
    }
}

void InputSystem::Apply(World& world, const Event& e) {
    switch (e.kind) {
        case Event::Kind::Press:
        case Event::Kind::Release: {
            const bool press = e.kind == Event::Kind::Press;
            if (e.hasPosition) position_ = e.position;
            if (e.source == TouchSource::Mouse) mouseHeld_ = press;
            else if (press) PressFinger(e.id);
            else ReleaseFinger(e.id);
            UpdateHeld();
            break;
        }
        case Event::Kind::Move:
            // Any tracked finger moves the shared position, so with two moving the last event
            // wins. Moves of a finger beyond kMaxFingers, or of one forgotten on going to the
            // background, are ignored.
            if (e.hasPosition && (e.source == TouchSource::Mouse || TracksFinger(e.id))) position_ = e.position;
            break;
        case Event::Kind::KeyDown:
            keysHeld_ |= TouchKeyBit(e.id);
            UpdateHeld();
            // Set on the way down and kept until the next FrameBegin, so a press and release
            // within one frame still counts.
            if (IsBackKey(e.id)) back_ = true;
            // Indexed, with the size read on every turn: a listener may add another from OnKey,
            // which can move the vector's storage. One added this way hears the current key too.
            for (size_t i = 0; i < listeners_.size(); ++i)
                if (WindowEventListener* l = listeners_[i]) l->OnKey(static_cast<int>(e.id));
            break;
        case Event::Kind::KeyUp:
            keysHeld_ &= static_cast<uint8_t>(~TouchKeyBit(e.id));
            UpdateHeld();
            break;
        case Event::Kind::FocusLost: focused_ = false; UpdateBackground(world); break;
        case Event::Kind::FocusGained: focused_ = true; UpdateBackground(world); break;
        case Event::Kind::Minimized: minimized_ = true; UpdateBackground(world); break;
        case Event::Kind::Restored: minimized_ = false; UpdateBackground(world); break;
        case Event::Kind::Resized:
            for (size_t i = 0; i < listeners_.size(); ++i)
                if (WindowEventListener* l = listeners_[i]) l->OnResize(e.width, e.height);
            break;
        case Event::Kind::Quit: world.RequestQuit(); break;
    }
    if (observer_) observer_->OnInputEvent(world, e, *this);
}

bool InputSystem::TracksFinger(int64_t id) const {
    return std::find(fingers_.begin(), fingers_.begin() + fingerCount_, id) != fingers_.begin() + fingerCount_;
}

void InputSystem::PressFinger(int64_t id) {
    // A repeated press of the same id must not take a second slot: one release frees only one, and
    // the touch would stay held.
    if (TracksFinger(id) || fingerCount_ == kMaxFingers) return;
    fingers_[static_cast<size_t>(fingerCount_++)] = id;
}

// Order among fingers doesn't matter, so the last one fills the gap: 5, 7, 9 without 5 becomes 9,
// 7. An id that isn't tracked changes nothing.
void InputSystem::ReleaseFinger(int64_t id) {
    auto end = fingers_.begin() + fingerCount_;
    auto it = std::find(fingers_.begin(), end, id);
    if (it == end) return;
    *it = *(end - 1);
    --fingerCount_;
}

// Compares the combined state with held_ to find the edges, so Space going down while the mouse is
// held sets nothing. A tap within one frame leaves down_ and up_ both true with held_ false; held_
// alone would miss it.
void InputSystem::UpdateHeld() {
    const bool now = mouseHeld_ || keysHeld_ != 0 || fingerCount_ > 0;
    if (now && !held_) down_ = true;
    if (!now && held_) up_ = true;
    held_ = now;
}

void InputSystem::UpdateBackground(World& world) {
    const bool now = !focused_ || minimized_;
    // Minimising can bring a focus loss as well. The second of the pair stops here, so the pause
    // is set once; on return, both conditions have to clear before it is lifted.
    if (now == background_) return;
    background_ = now;
    if (now) {
        // The release would never arrive while away.
        mouseHeld_ = false;
        keysHeld_ = 0;
        fingerCount_ = 0;
        // Raises up_ if a touch was held, so the game sees it end. A release that arrives later
        // finds nothing held and makes no second up_.
        UpdateHeld();
    }
    world.SetApplicationPaused(now);
}

}  // namespace eng
