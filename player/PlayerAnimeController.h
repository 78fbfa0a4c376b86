#pragma once
// Chooses the girl's animation. The girl feeds it every frame with what she is doing; it tells
// the animator through the int parameter "Status" (an EN_PLAYER_ANIME value) and, for the
// animations that must start from their first frame, by jumping straight to the states
// "JumpStart", "JumpEnd", "Tyakuti", "Atk" and "Counter". Clip events call back into it (landing
// played out, damage reaction over) and pace her combo: at a strike's "next" event it asks the run
// manager for the follow-up strike, so a combo is at most three strikes. The float parameter
// "Speed" sets how fast the attack states play. Once death has been asked for, nothing else is
// accepted.
#include "engine/core/Component.h"
#include "player/EN_PLAYER_ANIME.h"

namespace eng {
class Animator;
class Node;
}  // namespace eng

namespace kz {

class Jumper;
class RunGameManagerScript;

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
    eng::Handle<RunGameManagerScript> RGameMSc;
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
        o("Atk1NextCheck", &PlayerAnimeController::Atk1NextCheck);
        o("Atk2NextCheck", &PlayerAnimeController::Atk2NextCheck);
        o("Atk3NextCheck", &PlayerAnimeController::Atk3NextCheck);
        o("Atk1AnimeEnd", &PlayerAnimeController::Atk1AnimeEnd);
        o("Atk2AnimeEnd", &PlayerAnimeController::Atk2AnimeEnd);
        o("Atk3AnimeEnd", &PlayerAnimeController::Atk3AnimeEnd);
        o("CounterAnimeEnd", &PlayerAnimeController::CounterAnimeEnd);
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

    // --- strikes
    /// The first strike of a combo (the run manager, when it hits).
    void Atk1AnimeStart() { StartAttack(EN_PLAYER_ANIME::ATK, "Atk"); }
    /// The mikiri's counter swing.
    void CounterAtkAnimeStart() { StartAttack(EN_PLAYER_ANIME::COUNTER, "Counter"); }
    void Atk2AnimeStart() { FollowUp(EN_PLAYER_ANIME::ATK2); }
    void Atk3AnimeStart() { FollowUp(EN_PLAYER_ANIME::ATK3); }

    // --- clip events
    void Jump2AnimeEnd() { RunAnimeStart(); }
    void DamageAnimeEnd();
    void CheckAnimeEnd();
    /// A strike's "next" event: the follow-up strike, if the run manager makes one.
    void Atk1NextCheck() { NextCheck(1, EN_PLAYER_ANIME::ATK2); }
    void Atk2NextCheck() { NextCheck(2, EN_PLAYER_ANIME::ATK3); }
    /// The last strike's: the combo ends.
    void Atk3NextCheck();
    void Atk1AnimeEnd() { AttackEnd(); }
    void Atk2AnimeEnd() { AttackEnd(); }
    void Atk3AnimeEnd() { AttackEnd(); }
    /// The end of the counter swing: it ends the combo as the last strike does, then runs on.
    void CounterAnimeEnd();

    void Start() override;

private:
    void SetAnimation(EN_PLAYER_ANIME ani);
    void BackToRun();
    void RecordFallStart();
    bool Refused() const { return old_die || old_muteki; }
    void StartAttack(EN_PLAYER_ANIME ani, const char* state);
    void FollowUp(EN_PLAYER_ANIME ani);
    void NextCheck(int atk_no, EN_PLAYER_ANIME next);
    void EndComboInTheAir();
    void AttackEnd();
};

}  // namespace kz
