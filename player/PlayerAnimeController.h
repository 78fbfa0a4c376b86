#pragma once
// Chooses the girl's animation. The girl feeds it every frame with what she is doing; it tells
// the animator through the int parameter "Status" (an EN_PLAYER_ANIME value) and, for the
// animations that must start from their first frame, by jumping straight to the states
// "JumpStart", "JumpEnd" and "Tyakuti". Clip events call back into it (landing played out, damage
// reaction over). Once death has been asked for, nothing else is accepted.
#include "engine/core/Component.h"
#include "player/EN_PLAYER_ANIME.h"

namespace eng {
class Animator;
class Node;
}  // namespace eng

namespace kz {

class Jumper;

class PlayerAnimeController : public eng::Component {
public:
    /// A landing from more than this far below the jump's highest point is the heavy one.
    static constexpr float kHeavyLandingDrop = 3.0f;

    eng::Handle<eng::Animator> MyAnimator;
    EN_PLAYER_ANIME NowAnime = EN_PLAYER_ANIME::RUN;
    EN_PLAYER_ANIME BackAnime = EN_PLAYER_ANIME::NON;  // where the damage reaction returns to
    eng::Handle<Jumper> PlayerSc;                       // (template)
    bool old_jump = false, old_ground = false;
    float old_vspeed = 0;
    bool old_muteki = false, old_die = false;
    bool AtkFlg = false;
    bool AtkAnimeFlg = false;  // an attack or counter animation plays: no new strike meanwhile
    eng::Handle<eng::Node> AnimeMeshObj, AnimeBoneObj;  // (template) her body, shown and hidden by the blink

    template <class V>
    void Fields(V& v) {
        v("PlayerSc", PlayerSc);
        v("AnimeMeshObj", AnimeMeshObj);
        v("AnimeBoneObj", AnimeBoneObj);
    }
    template <class O>
    static void Operations(O& o) {
        o("Jump2AnimeEnd", &PlayerAnimeController::Jump2AnimeEnd);
        o("DamageAnimeEnd", &PlayerAnimeController::DamageAnimeEnd);
        o("CheckAnimeEnd", &PlayerAnimeController::CheckAnimeEnd);
    }

    /// Every frame: `jump` a jump started this frame, `ground` grounded, `vspeed` vertical speed,
    /// `muteki` the damage reaction runs, `die` she is dead.
    void UpdateAnimeData(bool jump, bool ground, float vspeed, bool muteki, bool die);
    void RunAnimeStart();
    /// The landing: heavy when she fell more than kHeavyLandingDrop from the jump's top.
    void JumpEndAnimeStart();
    void JumpAnimeStart() { StartAnimation(EN_PLAYER_ANIME::JUMP); }
    void JumpFallAnimeStart() { StartAnimation(EN_PLAYER_ANIME::JUMP_FALL); }
    void HitAnimeStart() { StartAnimation(EN_PLAYER_ANIME::DAMAGE); }
    void DieAnimeStart() { StartAnimation(EN_PLAYER_ANIME::DIE); }
    void StartAnimation(EN_PLAYER_ANIME ac);
    /// Playback speed of the attack animations (float parameter "Speed").
    void SetAtkSpeed(float speed);

    // STAND-IN(fight): the strike animations.
    void Atk1AnimeStart() {}
    void CounterAtkAnimeStart() {}

    // --- clip events
    void Jump2AnimeEnd() { RunAnimeStart(); }
    void DamageAnimeEnd();
    void CheckAnimeEnd();

    void Start() override;

private:
    void SetAnimation(EN_PLAYER_ANIME ani);
    void BackToRun();
    void RecordFallStart();
};

}  // namespace kz
