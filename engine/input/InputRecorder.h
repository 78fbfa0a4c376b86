#pragma once
// Writes a session's input as a script (InputScript.h), so that playing it back gives the game the
// same input frame by frame: real events and injected ones alike, as the input system applies
// them. What is written is what the game acts on, not the raw stream:
//   - the pointer (mouse button and fingers together) going down or up, with its position;
//     other changes of its position as moves, only the last of each frame (the one the frame
//     sees), none when the position stays;
//   - the touch keys and the back and full-screen keys (escape, space, up, f11; the phones' back
//     key as escape), a press and release within one frame as `key`; other keys are left out;
//   - the application going to the background or coming back (focus, minimising) as focus-lost
//     and focus-gained, once each way; quit.
// Points are in the reference screen's points, for the output's size at the time of the event;
// played back on an output of the same size they land on the same pixels.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>

#include "input/InputScript.h"
#include "input/InputSystem.h"

namespace eng {

struct InputRecorderSettings {
    ReferenceScreen screen;
    std::function<Vec2()> outputSize;  // the output's size in pixels now; empty: the reference size
};

class InputRecorder : public InputObserver {
public:
    /// Observes `input` until destroyed; start it before the first frame.
    InputRecorder(InputSystem& input, std::ostream& out, InputRecorderSettings settings = {});
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void OnInputEvent(World& world, const InputEvent& e, const InputSystem& input) override;
    /// Ends the recording after frame `lastFrame` was played: writes what is held back and, unless
    /// the session ended on a recorded quit, a quit at `lastFrame`, so a replay stops where the
    /// session stopped. Nothing is written after it.
    void Finish(uint64_t lastFrame);

private:
    using Kind = InputScriptEvent::Kind;
    void Add(InputScriptEvent e);
    void Write(const InputScriptEvent& e);
    InputScriptEvent PointerEvent(Kind kind, uint64_t frame, Vec2 pixels) const;

    InputSystem& input_;
    std::ostream& out_;
    InputRecorderSettings settings_;
    bool pointerHeld_ = false;
    Vec2 position_;
    bool background_ = false;
    bool quitWritten_ = false;
    bool finished_ = false;
    // A move (superseded by a later one of the same frame) or a key press (a `key` if its release
    // follows at once), held back until the next event.
    std::optional<InputScriptEvent> pending_;
};

}  // namespace eng
