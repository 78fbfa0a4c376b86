#pragma once
// The girl. She keeps to a fixed x while the world scrolls past and moves only up and down: a
// touch makes her jump (the impulse is applied at the next fixed step, always from rest), keeping
// the finger down lets the jump rise to full height, a touch in the air makes a further jump while
// jumps remain, and landing gives them all back. A downward ray finds the ground; leaving the
// death area costs a heart. She also picks up hearts, coins and items, and holds the attack and
// invincibility state the run manager drives (JumperCombat.cpp).
#include <array>
#include <cstdint>

#include "common/EN_DROP_ITEM_KIND.h"
#include "common/EN_POOL_OBJ.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"

namespace eng {
class Collider;
class Node;
class Rigidbody;
class SpriteRenderer;
}  // namespace eng

namespace kz {

class AtkHaniScript;
class PlayerAnimeController;
class RunGameManagerScript;
class SecondJumpScript;

class Jumper : public eng::Component {
public:
    // --- movement
    bool ShouldResetPosition = true;
    float ResetPositionSpeed = 2;
    bool Muteki_Flg = false;
    bool MutekiAnime_Flg = false;
    float MutekiTime = 0;
    bool Die_Flg = false;
    eng::Handle<PlayerAnimeController> PAniCtl;       // (template)
    float JumpForce = 10;
    int NumberOfJumpsAllowed = 2;
    float CooldownBetweenJumps = 0;                   // (template)
    bool JumpsAllowedWhenGroundedOnly = false;        // (template)
    float JumpReleaseSpeed = 50;
    // (template) The jump in play: ChangeStage sets JumpForce and JumpReleaseSpeed to these. The
    // area generator (tools/areas) reads the same template values to check that every ground can be crossed.
    float PlayJumpForce = 10;
    float PlayJumpReleaseSpeed = 50;
    uint32_t GroundMask = 0;                          // (template) layers the attack ray sees
    eng::Handle<SecondJumpScript> SJumpSc;
    bool UekaraFuruFlg = false;
    bool JumpFlg = false;
    bool JumpSlowFlg = false;
    eng::Handle<eng::Rigidbody> Player_rigidbody;
    eng::Handle<eng::SpriteRenderer> SpRen, SpRen2;   // (template) slash sprites
    eng::Handle<eng::Node> BlueOuraObj, YellowOuraObj, RedOuraObj;  // (template) auras
    float JumpMaxY = kNoJumpMaxY;
    eng::Handle<RunGameManagerScript> RGManagerSc;
    eng::Handle<eng::Node> AtkPointObj, AtariObj;     // (template) attack ray origin, hit box
    eng::Handle<AtkHaniScript> AtkHaniSc;             // (template) the attack range
    float RengekiPowerUpCt = 0, HaniPowerUpCt = 0, AtkPowerUpCt = 0;

    template <class V>
    void Fields(V& v) {
        v("ShouldResetPosition", ShouldResetPosition);
        v("ResetPositionSpeed", ResetPositionSpeed);
        v("PAniCtl", PAniCtl);
        v("JumpForce", JumpForce);
        v("NumberOfJumpsAllowed", NumberOfJumpsAllowed);
        v("CooldownBetweenJumps", CooldownBetweenJumps);
        v("JumpsAllowedWhenGroundedOnly", JumpsAllowedWhenGroundedOnly);
        v("JumpReleaseSpeed", JumpReleaseSpeed);
        v("PlayJumpForce", PlayJumpForce);
        v("PlayJumpReleaseSpeed", PlayJumpReleaseSpeed);
        v("GroundMask", GroundMask);
        v("SpRen", SpRen);
        v("SpRen2", SpRen2);
        v("BlueOuraObj", BlueOuraObj);
        v("YellowOuraObj", YellowOuraObj);
        v("RedOuraObj", RedOuraObj);
        v("AtkPointObj", AtkPointObj);
        v("AtariObj", AtariObj);
        v("AtkHaniSc", AtkHaniSc);
    }

    float DistanceToTheGround() const { return distanceToTheGround_; }
    /// Where the fight sees her: the middle of her body. Her node stands at her feet; bullets aim,
    /// enemies follow and her mikiri reaches from her middle, so a threat at her head counts too.
    eng::Vec3 FightPosition() const;
    static constexpr float kBodyMiddle = 0.65f;  // her collider's centre above her feet
    bool Grounded() const { return _grounded; }
    int JumpsLeft() const { return _numberOfJumpsLeft; }
    /// Her gravity scale in play: her body's in her template.
    float PlayGravityScale() const { return playGravityScale_; }

    // --- operations other parts call
    void MainActionStart();
    void MainActionEnd();
    void SetPlayerData(int jump_ct, bool firest);
    void SetInitialPosition(const eng::Vec3& initialPosition) { _initialPosition = initialPosition; }
    void ChangeStage(bool dflg);
    /// Raise keeps the higher of the two; Force (kyousei) sets it whatever it was.
    enum class JumpMaxYMode : bool { Raise = false, Force = true };
    static constexpr float kNoJumpMaxY = -99;
    void SetJumpMaxY(float ty, JumpMaxYMode kyousei);
    void ResetGravity();
    void ResetJumpNum();
    void SetDieFlg(bool tb) { Die_Flg = tb; }
    void PlayerAnimeRun();
    void Die();
    void JumpDaiOn(int jump_kind);
    void SetGravityScale();

    // --- combat side used by the run manager (JumperCombat.cpp)
    /// Whether an enemy stands first in line to her right; writes it and where the ray met it.
    bool CheckHitTeki(eng::Handle<eng::Node>& teki_go, eng::Vec2& hit_pos);
    /// The direct hit of strike `atkno` (0 first, 1 and 2 the follow-ups) on the node the ray found.
    void HitTekiAction(eng::Node& teki_go, int atkno);
    /// The slash of strike `atk_no`: the range box opens and the slash sprite sweeps forward.
    void CreatePlayerTama(int atk_no);
    eng::Vec3 GetAtkPoint() const;
    void SetMutekiFlg(bool on) { Muteki_Flg = on; }
    bool GetMutekiFlg() const { return Muteki_Flg; }
    void SetMutekiAnimeFlg(bool on) { MutekiAnime_Flg = on; }
    bool GetMutekiAnimeFlg() const { return MutekiAnime_Flg; }
    void PlayerAtariHantei(bool on);
    void SSAnimeOnOff(bool on);
    /// Points for one coin of this kind; counts gold and silver coins of the stage.
    uint64_t GetCoinScore(EN_DROP_ITEM_KIND coin_kind);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const eng::Contact2D& contact) override;
    void OnDestroy() override;

    /// Highest y a jump may start from.
    static constexpr float kJumpCeilingY = 5.0f;
    /// Jumps come back only this long after the last one, so the take-off is not mistaken for a landing.
    static constexpr float kRefillDelay = 0.1f;
    static constexpr float kEntryFallGravityScale = 0.5f;
    /// The second-jump burst appears this far below her feet.
    static constexpr float kSecondJumpDrop = 0.7f;
    /// Length of the attack ray, to her right.
    static constexpr float kAttackReach = 16.0f;
    /// The enemy counts a direct hit this long after the strike.
    static constexpr float kStrikeWait = 0.05f;
    /// The slash: wind-up before the range box opens, then the sprite's sweep.
    static constexpr float kSlashWindUp = 0.05f;
    static constexpr float kSlashSweep = 0.02f;
    /// A jump catches what lies within this of her feet (a mikiri)...
    static constexpr float kCounterRadius = 1.2f;
    static constexpr float kCounterDrop = 0.07f;
    /// ... and raises her attack for this long.
    static constexpr float kAtkPowerUpSeconds = 3.0f;

private:
    void Jump();
    void DetectGround();
    void DeathCheck();
    void MutekiCountdown(float dt);
    void PowerUpCountdown(float dt);
    void PickUpItem(eng::Node& item, EN_DROP_ITEM_KIND kind);
    void PickUpHeart(eng::Node& heart);
    /// Places a copy from one of the run's effect pools at `at`; nothing when the pool is used up.
    void PlaceEffect(EN_POOL_OBJ pool, const eng::Vec3& at);
    void CheckCounter();
    eng::Routine PlayerTamaHit(double damage, int keisuu, int atkno);
    void ShowSlash(int atkno);
    void SetBodyGravity(float scale);
    eng::Routine JumpSlow();

    float distanceToTheGround_ = 50;
    eng::Vec3 _initialPosition;
    bool _grounded = false;
    float _distanceToTheGroundRaycastLength = 50;
    float _groundDistanceTolerance = 0.8f;
    int _numberOfJumpsLeft = 0;
    float playGravityScale_ = 1;
    bool _jumping = false;
    float _lastJumpTime = 0;
    uint32_t groundRayMask_ = 0;  // "Ground", "BlockLayer", "TamaYukaLayer"
    // The mikiri's result buffer: a fixed five slots, so a jump allocates nothing.
    std::array<eng::Handle<eng::Component>, 5> CounterGetCol{};
    bool mutekiTraced_ = false;  // this invincibility has been written to the trace
};

}  // namespace kz
