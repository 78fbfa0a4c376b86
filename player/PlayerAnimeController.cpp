/*
 * Turns the girl's state into animation changes by comparing each frame with the one before.
 * UpdateAnimeData finds the moments when a jump, fall, landing, hit or death begins and passes
 * them on, while clip events end landings and carry a combo from strike to strike. AtkFlg holds
 * back jump, fall and landing animations while a combo may still continue, and AtkAnimeFlg tells
 * whether a strike's later clip events still count. BackAnime remembers where to go once the
 * damage reaction is over.
 */
#include "player/PlayerAnimeController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"

namespace kz {

void PlayerAnimeController::Start() {
    MyAnimator = GetComponent<eng::Animator>();
    AtkFlg = false;
    AtkAnimeFlg = false;
    RGameMSc = RunGameManagerScript::Instance();
}

void PlayerAnimeController::SetAnimation(EN_PLAYER_ANIME ani) {
    // Death is final: once NowAnime is DIE, no later request gets through. NowAnime is set before
    // the animator is looked up, so this holds even without an animator.
    if (NowAnime == EN_PLAYER_ANIME::DIE) return;
    NowAnime = ani;
    eng::Animator* a = MyAnimator.Get();
    if (!a) return;
    switch (ani) {
        case EN_PLAYER_ANIME::JUMP_END:
            a->SetInteger("Status", static_cast<int>(EN_PLAYER_ANIME::JUMP_END));
            a->Play("JumpEnd", 0);
            break;
        case EN_PLAYER_ANIME::JUMP_FALL:
            // The fall is the last pose of the jump: the same status, near the clip's end.
            a->SetInteger("Status", static_cast<int>(EN_PLAYER_ANIME::JUMP));
            a->Play("JumpStart", 0.99f);
            break;
        case EN_PLAYER_ANIME::TYAKUTI:
            a->SetInteger("Status", static_cast<int>(EN_PLAYER_ANIME::TYAKUTI));
            a->Play("Tyakuti", 0);
            break;
        default: a->SetInteger("Status", static_cast<int>(ani)); break;
    }
}

void PlayerAnimeController::BackToRun() {
    SetAnimation(EN_PLAYER_ANIME::RUN);
    AtkAnimeFlg = false;
    BackAnime = EN_PLAYER_ANIME::RUN;
}

void PlayerAnimeController::RecordFallStart() {
    // Raise keeps the higher value: with 4 already stored, a fall starting at 2.5 leaves 4.
    if (Jumper* p = PlayerSc.Get()) p->SetJumpMaxY(p->GetNode().Position().y, Jumper::JumpMaxYMode::Raise);
}

void PlayerAnimeController::RunAnimeStart() { BackToRun(); }

void PlayerAnimeController::JumpEndAnimeStart() {
    EN_PLAYER_ANIME landing = EN_PLAYER_ANIME::JUMP_END;
    // With a top of 4.5, landing at y 1 is a drop of 3.5 and heavy; landing at 1.5 is exactly 3
    // and stays light. The unset value of -99 gives a negative drop at ordinary heights, so it
    // counts as light.
    if (Jumper* p = PlayerSc.Get(); p && p->JumpMaxY - p->GetNode().Position().y > kHeavyLandingDrop)
        landing = EN_PLAYER_ANIME::TYAKUTI;
    SetAnimation(landing);
    AtkAnimeFlg = false;
    BackAnime = landing;
}

void PlayerAnimeController::StartAnimation(EN_PLAYER_ANIME ac) {
    switch (ac) {
        case EN_PLAYER_ANIME::RUN: BackToRun(); break;
        case EN_PLAYER_ANIME::JUMP:
        case EN_PLAYER_ANIME::JUMP_FALL:
            AtkAnimeFlg = false;
            SetAnimation(ac);
            BackAnime = ac;
            break;
        case EN_PLAYER_ANIME::JUMP_END: JumpEndAnimeStart(); break;
        case EN_PLAYER_ANIME::DAMAGE:
            SetAnimation(ac);
            // NON means nothing happened during the reaction, and the return then goes to running.
            // Clearing the attack flags below also ends any combo the hit interrupted.
            BackAnime = EN_PLAYER_ANIME::NON;
            AtkFlg = false;
            AtkAnimeFlg = false;
            break;
        case EN_PLAYER_ANIME::DIE:
            SetAnimation(ac);
            AtkFlg = false;
            AtkAnimeFlg = false;
            break;
        default: break;
    }
}

void PlayerAnimeController::UpdateAnimeData(bool jump, bool ground, float vspeed, bool muteki, bool die) {
    const bool jumpBegins = jump && !old_jump;
    // True for the single frame in which the speed turns negative in the air, for example from 0.4
    // to -0.2.
    const bool fallBegins = vspeed < 0 && old_vspeed >= 0 && !ground;
    const bool lands = ground && !old_ground;

    // The order of these branches is the priority: death, a new hit, a running reaction, its end,
    // and only then ordinary movement.
    if (die) {
        if (!old_die) StartAnimation(EN_PLAYER_ANIME::DIE);
    } else if (muteki && !old_muteki) {
        StartAnimation(EN_PLAYER_ANIME::DAMAGE);  // the hit just happened
    } else if (muteki) {
        // The reaction goes on: only remember where to go afterwards.
        if (jumpBegins) BackAnime = EN_PLAYER_ANIME::JUMP;
        else if (fallBegins) BackAnime = EN_PLAYER_ANIME::JUMP_FALL;
        else if (lands) BackAnime = EN_PLAYER_ANIME::JUMP_END;
    } else if (old_muteki) {
        switch (BackAnime) {
            case EN_PLAYER_ANIME::NON:
            case EN_PLAYER_ANIME::RUN: BackToRun(); break;
            case EN_PLAYER_ANIME::JUMP_FALL:
                if (fallBegins) {
                    StartAnimation(EN_PLAYER_ANIME::JUMP_FALL);
                    RecordFallStart();
                } else {
                    BackToRun();
                }
                break;
            default:
                // What begins in this very frame wins over the remembered animation, which is
                // already out of date by then.
                if (jumpBegins) StartAnimation(EN_PLAYER_ANIME::JUMP);
                else if (fallBegins) StartAnimation(EN_PLAYER_ANIME::JUMP_FALL);
                else if (!lands) StartAnimation(BackAnime);
                else JumpEndAnimeStart();
                break;
        }
    } else if (!AtkFlg) {
        if (jumpBegins) {
            StartAnimation(EN_PLAYER_ANIME::JUMP);
        } else if (fallBegins) {
            // The animator's own transition from the jump to the fall pose plays.
            RecordFallStart();
            // Only the records change here; SetAnimation would jump to the pose and cut that
            // transition short.
            NowAnime = EN_PLAYER_ANIME::JUMP_FALL;
            BackAnime = EN_PLAYER_ANIME::JUMP_FALL;
        } else if (lands) {
            JumpEndAnimeStart();
        }
    }
    // Stored last, since the comparisons above need the previous frame. Refused and
    // EndComboInTheAir also read these between updates, so they see the state last fed in.
    old_jump = jump;
    old_ground = ground;
    old_vspeed = vspeed;
    old_muteki = muteki;
    old_die = die;
}

void PlayerAnimeController::SetAtkSpeed(float speed) {
    if (auto* a = MyAnimator.Get()) a->SetFloat("Speed", speed);
}

void PlayerAnimeController::DamageAnimeEnd() {
    if (Jumper* p = PlayerSc.Get()) p->SetMutekiAnimeFlg(false);
}

void PlayerAnimeController::CheckAnimeEnd() {
    // The event may arrive after another animation has taken over, and must not force that one
    // back to running.
    if (NowAnime != EN_PLAYER_ANIME::JUMP_END && NowAnime != EN_PLAYER_ANIME::TYAKUTI) return;
    if (auto* a = MyAnimator.Get(); a && a->NormalizedTime() >= 1) BackToRun();
}

// --- strikes

void PlayerAnimeController::StartAttack(EN_PLAYER_ANIME ani, const char* state) {
    // No strike starts while she is hurt or dead, judged by the last update.
    if (Refused() || NowAnime == EN_PLAYER_ANIME::DIE) return;
    NowAnime = ani;
    if (eng::Animator* a = MyAnimator.Get()) {
        a->SetInteger("Status", static_cast<int>(ani));
        a->Play(state, 0);
    }
    BackAnime = EN_PLAYER_ANIME::NON;
    AtkFlg = true;
    AtkAnimeFlg = true;
}

void PlayerAnimeController::FollowUp(EN_PLAYER_ANIME ani) {
    // Only the animation changes; both attack flags stay set from the first strike.
    if (!Refused()) SetAnimation(ani);
}

void PlayerAnimeController::NextCheck(int atk_no, EN_PLAYER_ANIME next) {
    if (!AtkAnimeFlg) return;
    if (!RGameMSc) RGameMSc = RunGameManagerScript::Instance();
    RunGameManagerScript* rg = RGameMSc.Get();
    // When the run manager grants the strike, AtkFlg stays set and movement animations remain held
    // back.
    if (rg && rg->CheckNextAtk(atk_no)) {
        FollowUp(next);
        return;
    }
    // No follow-up: on the ground the strike plays to its end.
    AtkFlg = false;
    EndComboInTheAir();
}

void PlayerAnimeController::EndComboInTheAir() {
    // In the air the strike is cut to the fall pose, and clearing AtkAnimeFlg makes its remaining
    // clip events do nothing.
    if (old_ground) return;
    SetAnimation(EN_PLAYER_ANIME::JUMP_FALL);
    AtkAnimeFlg = false;
    BackAnime = EN_PLAYER_ANIME::JUMP_FALL;
}

void PlayerAnimeController::Atk3NextCheck() {
    if (!AtkAnimeFlg) return;
    AtkFlg = false;
    EndComboInTheAir();
}

void PlayerAnimeController::AttackEnd() {
    // If the strike was already cut short by a fall, a landing or a hit, the flag is clear and the
    // late event is ignored.
    if (AtkAnimeFlg) BackToRun();
}

void PlayerAnimeController::CounterAnimeEnd() {
    // The order matters: in the air this call switches to the fall and clears AtkAnimeFlg, so
    // AttackEnd leaves the fall alone. On the ground the flag survives and AttackEnd returns her
    // to running.
    Atk3NextCheck();
    AttackEnd();
}

}  // namespace kz
