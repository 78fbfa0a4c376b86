/*
 * Turns the input system's notifications into script lines by comparing its current pointer and
 * background state with the state last recorded, so events that change neither yield no line. Add
 * holds back one move or key press so that the next event can replace it, join it or push it out.
 * Write formats each event, and Finish closes the recording with the held event and a quit.
 */
#include "input/InputRecorder.h"

#include <charconv>
#include <ostream>

#include "core/World.h"

namespace eng {

namespace {

// `value` in the fewest decimals that still land on the same pixel, so files stay readable.
template <class Lands>
double Readable(double value, const Lands& lands) {
    // The text is parsed back so that `lands` judges the very number a reader will get. If only
    // 12.25 to 12.4 land on the pixel and `value` is 12.34, then 12 fails and 12.3 is returned.
    for (int decimals = 0; decimals <= 6; ++decimals) {
        char text[48];
        const auto w = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        if (w.ec != std::errc()) break;
        double rounded = 0;
        std::from_chars(text, w.ptr, rounded);
        if (lands(rounded)) return rounded;
    }
    return value;
}

}  // namespace

InputRecorder::InputRecorder(InputSystem& input, std::ostream& out, InputRecorderSettings settings)
    : input_(input), out_(out), settings_(std::move(settings)) {
    // The current state is the baseline, so a pointer already held gets no `down` line.
    pointerHeld_ = input.PointerHeld();
    position_ = input.TouchPosition();
    background_ = input.InBackground();
    input_.SetObserver(this);
}

// Only detaches: an event still held in pending_ reaches the stream through Finish, not from here.
InputRecorder::~InputRecorder() { input_.SetObserver(nullptr); }

InputScriptEvent InputRecorder::PointerEvent(Kind kind, uint64_t frame, Vec2 pixels) const {
    const Vec2 output = settings_.outputSize ? settings_.outputSize() : settings_.screen.size;
    const ScreenPoint exact = settings_.screen.ToPoints(pixels, output);
    const ReferenceScreen& screen = settings_.screen;
    InputScriptEvent e{.frame = frame, .kind = kind};
    // Each axis is shortened while the other stays exact, so a test depends on one coordinate
    // alone.
    e.point.x = Readable(exact.x, [&](double x) { return screen.ToPixels({x, exact.y}, output).x == pixels.x; });
    e.point.y = Readable(exact.y, [&](double y) { return screen.ToPixels({exact.x, y}, output).y == pixels.y; });
    return e;
}

void InputRecorder::OnInputEvent(World& world, const InputEvent& e, const InputSystem& input) {
    if (finished_) return;
    const uint64_t frame = world.GetTime().FrameCount();
    using In = InputEvent::Kind;
    switch (e.kind) {
        case In::Press:
        case In::Release:
        case In::Move: {
            const bool held = input.PointerHeld();
            const Vec2 at = input.TouchPosition();
            // A change of held state takes precedence over a move, as its line carries the
            // position too. A second finger leaves `held` true and so gives at most a move.
            if (held != pointerHeld_) Add(PointerEvent(held ? Kind::Down : Kind::Up, frame, at));
            else if (at != position_) Add(PointerEvent(Kind::Move, frame, at));
            pointerHeld_ = held;
            position_ = at;
            break;
        }
        case In::KeyDown:
        case In::KeyUp:
            // The phones' back key does what escape does: written as escape, presses stay paired.
            if (const char* name = ScriptKeyName(static_cast<int>(e.id)))
                Add({.frame = frame, .kind = e.kind == In::KeyDown ? Kind::KeyDown : Kind::KeyUp, .scancode = *ScriptKeyCode(name)});
            break;
        case In::FocusLost:
        case In::FocusGained:
        case In::Minimized:
        case In::Restored:
            // Losing focus and then being minimised writes one focus-lost: at the second event the
            // state already matches.
            if (input.InBackground() != background_) {
                background_ = input.InBackground();
                Add({.frame = frame, .kind = background_ ? Kind::FocusLost : Kind::FocusGained});
            }
            // If this stayed true, the next press would look like no change and its `down` would
            // be missing.
            pointerHeld_ = input.PointerHeld();  // going away lets go of the pointer
            break;
        // Needs no line, because PointerEvent asks for the output size afresh at each event.
        case In::Resized: break;
        case In::Quit:
            Add({.frame = frame, .kind = Kind::Quit});
            quitWritten_ = true;
            break;
    }
}

// Merges within one frame only: two moves in frame 7 leave the later one, and keydown space
// followed directly by keyup space becomes `7 key space`.
void InputRecorder::Add(InputScriptEvent e) {
    if (pending_) {
        const bool sameFrame = pending_->frame == e.frame;
        if (sameFrame && pending_->kind == Kind::Move && e.kind == Kind::Move) {
            pending_ = e;
            return;
        }
        if (sameFrame && pending_->kind == Kind::KeyDown && e.kind == Kind::KeyUp && pending_->scancode == e.scancode) {
            pending_.reset();
            e.kind = Kind::Key;
            Write(e);
            return;
        }
        // The held event goes out before `e` is dealt with, which keeps the lines in the order
        // things happened.
        Write(*pending_);
        pending_.reset();
    }
    if (e.kind == Kind::Move || e.kind == Kind::KeyDown) pending_ = e;
    else Write(e);
}

void InputRecorder::Write(const InputScriptEvent& e) {
    const InputScriptLine line = FormatInputScriptEvent(e);
    out_.write(line.chars.data(), static_cast<std::streamsize>(line.size));
    out_.put('\n');
    out_.flush();  // a session cut short keeps what it played
}

// `lastFrame` must not be below the last recorded frame, since ParseInputScript rejects frames
// that go backwards. A second call does nothing.
void InputRecorder::Finish(uint64_t lastFrame) {
    if (finished_) return;
    if (pending_) Write(*pending_);
    pending_.reset();
    if (!quitWritten_) Write({.frame = lastFrame, .kind = Kind::Quit});
    finished_ = true;
    out_.flush();
}

}  // namespace eng
