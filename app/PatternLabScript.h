#pragma once
// The pattern lab (kazekiri --scene PatternLab [--pattern N]): a body at the right fires one of
// the 43 bullet patterns at a steady rhythm at the girl, who stands still on flat ground and
// takes no harm (the lab has no run to lose hearts in). The left and right arrow keys, or a click
// on the left or right half of the screen, step through the patterns; the label names the one
// shown. The enemy's own behaviour stays switched off: the lab drives only its attacks.
#include "enemies/TekiScript.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/input/WindowEventListener.h"
#include "engine/time/Routine.h"
#include "engine/ui/Label.h"

namespace kz {

class PatternLabScript : public eng::Component, public eng::WindowEventListener {
public:
    eng::Handle<TekiScript> teki;    // its body is filled here: one slot, one pool
    eng::Handle<eng::Node> girl;     // what the aimed patterns aim at
    eng::TemplateRef bullet;         // the lab's bullet, for every pattern but the objects
    eng::TemplateRef object;         // the lab's block, fog and thrust
    eng::Handle<eng::Label> label;
    int pattern = 4;
    float interval = 1.6f;  // seconds between attacks
    float speed = 4;        // the slot's bullet speed
    int poolNum = 120;

    template <class V>
    void Fields(V& v) {
        v("teki", teki);
        v("girl", girl);
        v("bullet", bullet);
        v("object", object);
        v("label", label);
        v("pattern", pattern);
        v("interval", interval);
        v("speed", speed);
        v("poolNum", poolNum);
    }

    /// --pattern: every PatternLab scene started from now on begins with this pattern.
    static void SetPatternFromCommandLine(int n) { commandLinePattern_ = n; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnKey(int scancode) override;

private:
    void Select(int n);
    void Step(int by);
    eng::Routine Rhythm();

    inline static int commandLinePattern_ = -1;
    bool listening_ = false;
};

}  // namespace kz
