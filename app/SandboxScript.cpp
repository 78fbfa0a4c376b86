/*
 * Start wires the button and launches a routine that jumps every 2.5 seconds, while Update scrolls
 * the backgrounds and turns touches into jumps. Both sources go through Jump, whose speed check
 * keeps them from stacking.
 */
#include "app/SandboxScript.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace kz {

void SandboxScript::Start() {
    if (auto* b = button.Get()) {
        // The callback holds a handle, not a bare pointer, so a click after this script is gone
        // does nothing.
        b->SetOnClick([self = eng::Handle<SandboxScript>(this)] {
            if (!self) return;
            if (auto* anim = self->GetNode().GetComponent<eng::Animator>()) anim->SetTrigger("spin");
            if (auto* c = self->chime.Get()) c->Play();
        });
    }
    StartRoutine(BounceNowAndThen());
}

void SandboxScript::Update() {
    const float dt = GetWorld().GetTime().DeltaTime();
    // Scaling by the frame time keeps the scroll speed independent of the frame rate.
    if (auto* s = sky.Get()) s->SetTextureOffset(s->GetTextureOffset() + eng::Vec2{0.02f * dt, 0});
    if (auto* g = ground.Get()) g->SetTextureOffset(g->GetTextureOffset() + eng::Vec2{0.12f * dt, 0});
    const auto* input = GetWorld().GetSystem<eng::InputSystem>();
    const auto* ui = GetWorld().GetSystem<eng::UiSystem>();
    if (input && input->TouchDown() && !(ui && ui->PointerOverUi())) Jump();
}

eng::Routine SandboxScript::BounceNowAndThen() {
    for (;;) {
        co_await eng::WaitSeconds(2.5f);
        Jump();
    }
}

void SandboxScript::Jump() {
    auto* b = ball.Get();
    if (!b || b->Velocity().y > 1.0f) return;  // already on the way up
    // Dropping the vertical speed first makes a jump out of a fall as strong as one from rest.
    b->SetVelocity({b->Velocity().x, 0});
    b->AddImpulse({0, 7.5f});
    b->SetAngularVelocity(-180);
    if (auto* j = jump.Get()) j->Play();
    ++jumps_;
    if (auto* s = status.Get()) s->text = "ジャンプ " + std::to_string(jumps_) + " 回";
}

void SandboxScript::Twinkle(int sparkCount) {
    if (auto* p = sparks.Get()) p->Emit(sparkCount);
}

}  // namespace kz
