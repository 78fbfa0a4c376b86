#pragma once
// Plays scripts of timed input events (InputScript.h) into an input system, on top of every other
// input: the events of frame N are injected at the start of frame N, ahead of the input system,
// which applies them in that same frame after the events injected before it (the autoplay bot's,
// say) and before the platform's. Frame N is the world's Nth frame, the number the trace prints;
// frame 0 comes before the first frame, so its events arrive with those of frame 1, and events of
// frames already past when a script is added arrive at the next frame.
//
// Add it to the world before the input system. With the trace on, each event it injects is a
// trace line: `<frame> input line=<line> event="<event>"`.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/System.h"
#include "input/InputScript.h"

namespace eng {

class InputSystem;

struct InputScriptPlayerSettings {
    ReferenceScreen screen;
    std::function<Vec2()> outputSize;  // the output's size in pixels now; empty: the reference size
};

class InputScriptPlayer : public System {
public:
    explicit InputScriptPlayer(InputSystem& input, InputScriptPlayerSettings settings = {});

    /// Queues the script's events, `frameOffset` frames later than written, after those queued
    /// for the same frames.
    void Play(const InputScript& script, uint64_t frameOffset = 0);
    /// Events not injected yet.
    size_t Pending() const { return queue_.size() - next_; }
    bool Done() const { return Pending() == 0; }

    void FrameBegin(World& world) override;

private:
    void Inject(const InputScriptEvent& e);

    InputSystem& input_;
    InputScriptPlayerSettings settings_;
    std::vector<InputScriptEvent> queue_;  // by frame; the ones before next_ are done
    size_t next_ = 0;
};

}  // namespace eng
