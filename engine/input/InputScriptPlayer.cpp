/*
 * Feeds scripted input into an InputSystem as the world's frame counter reaches each event. Play
 * merges a script into a queue sorted by frame, and FrameBegin moves next_ through it, injecting
 * what is due. Injected events wait for the InputSystem's own FrameBegin, so this system has to
 * run first for them to count in the same frame.
 */
#include "input/InputScriptPlayer.h"

#include <algorithm>

#include "core/World.h"
#include "input/InputSystem.h"
#include "platform/Trace.h"

namespace eng {

InputScriptPlayer::InputScriptPlayer(InputSystem& input, InputScriptPlayerSettings settings)
    : input_(input), settings_(std::move(settings)) {}

void InputScriptPlayer::Play(const InputScript& script, uint64_t frameOffset) {
    // Drops the events already injected, so next_ can restart at 0 and the merge below handles
    // pending ones only.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
    const size_t old = queue_.size();
    for (InputScriptEvent e : script.events) {
        e.frame += frameOffset;
        queue_.push_back(e);
    }
    // Both runs are in frame order already; the earlier script goes first within a frame.
    std::inplace_merge(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(old), queue_.end(),
                       [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
}

void InputScriptPlayer::FrameBegin(World& world) {
    const uint64_t frame = world.GetTime().FrameCount();
    while (next_ < queue_.size() && queue_[next_].frame <= frame) {
        const InputScriptEvent& e = queue_[next_++];
        Inject(e);
        if (Trace::Enabled()) Trace::Event("input", "line", e.line, "event", FormatInputScriptEvent(e).Event());
    }
}

void InputScriptPlayer::Inject(const InputScriptEvent& e) {
    using Kind = InputScriptEvent::Kind;
    // Asked again for each event, so points follow a resize: x = 568 on an output 2272 wide
    // becomes pixel 1136.
    const Vec2 output = settings_.outputSize ? settings_.outputSize() : settings_.screen.size;
    const Vec2 at = settings_.screen.ToPixels(e.point, output);
    switch (e.kind) {
        case Kind::Down: input_.InjectPress(at); break;
        case Kind::Up: input_.InjectRelease(at); break;
        case Kind::Move: input_.InjectMove(at); break;
        case Kind::Key:
            // For space or up with nothing else held, the frame reports both touch down and touch
            // up.
            input_.InjectKeyDown(e.scancode);
            input_.InjectKeyUp(e.scancode);
            break;
        case Kind::KeyDown: input_.InjectKeyDown(e.scancode); break;
        case Kind::KeyUp: input_.InjectKeyUp(e.scancode); break;
        case Kind::FocusLost: input_.InjectFocusLost(); break;
        case Kind::FocusGained: input_.InjectFocusGained(); break;
        case Kind::Quit: input_.InjectQuit(); break;
    }
}

}  // namespace eng
