#pragma once
// The sandbox scene's one script (kazekiri --scene Sandbox): it shows every engine facility at
// work. The backgrounds scroll, the ball jumps on a touch (and by itself now and then), the
// button spins the star, rings a chime and throws sparks, and the star's animation calls back.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScrollingQuad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace kz {

class SandboxScript : public eng::Component {
public:
    eng::Handle<eng::ScrollingQuad> sky;
    eng::Handle<eng::ScrollingQuad> ground;
    eng::Handle<eng::Rigidbody> ball;
    eng::Handle<eng::ParticleSystem> sparks;
    eng::Handle<eng::AudioSource> chime;
    eng::Handle<eng::AudioSource> jump;
    eng::Handle<eng::Button> button;
    eng::Handle<eng::Label> status;

    template <class V>
    void Fields(V& v) {
        v("sky", sky);
        v("ground", ground);
        v("ball", ball);
        v("sparks", sparks);
        v("chime", chime);
        v("jump", jump);
        v("button", button);
        v("status", status);
    }
    template <class O>
    void Operations(O& o) {
        o("Twinkle", &SandboxScript::Twinkle);
    }

    void Start() override;
    void Update() override;
    /// Called by the star's animation.
    void Twinkle(int sparkCount);

private:
    eng::Routine BounceNowAndThen();
    void Jump();
    int jumps_ = 0;
};

}  // namespace kz
