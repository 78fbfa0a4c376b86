#pragma once
// A big enemy of a wave: an ordinary one, a mid-boss or the boss. Laid out in the area's wave
// node, it receives its body when the run screen is made (InitBaseTeki) and its hit points and
// reward when its wave's fight begins (InitTeki). It flies in to its start position, glides to its
// base position and fights there: moves by its movement kind, attacks at intervals with the
// patterns of its body's attack table (TekiScriptAttack.cpp), takes the girl's strikes, and when
// its hit points are gone pays its points, bursts, sinks out of the screen and switches off.
//
// Its `enemy` trace lines name it by id = 100 x (the wave's place in its area: stage x 2 + wave)
// + its place in the wave's list (0 for an enemy outside any wave).
#include <cstdint>
#include <vector>

#include "common/EN_TEKI_POS_X.h"
#include "common/EN_TEKI_POS_Y.h"
#include "common/EN_TEKI_STATUS.h"
#include "common/EN_TEKI_TYPE.h"
#include "enemies/TekiEnums.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/time/Routine.h"
#include "engine/time/Tween.h"

namespace eng {
class Node;
}

namespace kz {

class BaseTekiScript;
class RunGameManagerScript;
class TekiHpSliderScript;
struct TekiAtkShot;
struct TekiAtkSteps;

class TekiScript : public eng::Component {
public:
    EN_BASETEKI_KIND AreaTekiKind = EN_BASETEKI_KIND::BASE0;
    EN_TEKI_TYPE TekiType = EN_TEKI_TYPE::ZAKO;
    eng::Handle<BaseTekiScript> BaseTekiSc;
    float WaveExpWariai = 1;
    int64_t Exp = 0;
    float WaveHpWariai = 1;
    double MaxHp = 0;
    int MaxHpKeisuu = 0;
    double Hp = 0;
    int HpKeisuu = 0;
    float AtkTamaBai = 1;
    float TamaSpeedBai = 1;
    std::vector<EN_ATKPATARN> AtkPatarn;
    float AtkKankaku = 3;
    float BaseAtkKankaku = 0;
    float MoveSpeed = 3;
    bool MoveSpeedRandomFlg = false;
    float MoveWait = 1;
    bool MoveWaitRandomFlg = false;
    EN_TEKI_MOVE TekiMovePatarn = EN_TEKI_MOVE::NOT_MOVE;
    EN_TEKI_MOVE_KYORI MoveKyori = EN_TEKI_MOVE_KYORI::S;
    bool TimeOverPlayerMoveFlg = true;
    EN_TEKI_POS_X Init_PosX{}, Start_PosX{}, Base_PosX{};
    EN_TEKI_POS_Y Init_PosY{}, Start_PosY{}, Base_PosY{};
    EN_TEKI_STATUS Teki_Status = EN_TEKI_STATUS::INIT;
    bool HpBarFlg = false;
    float HpBarYPos = -1;
    eng::TemplateRef PreHpBar;
    eng::Handle<TekiHpSliderScript> HpSliderSc;
    eng::Handle<eng::Node> UICanvasObj;
    bool MoveUpFlg = false;
    int RenzokuAtkCt = 0;
    int RenzokuAtkNo = 0;
    float ShutugenTime = 0;
    eng::Handle<RunGameManagerScript> RunGameMSc;
    bool JyunbiOKFlg = false;
    float Hani_HitCt = 0;
    float AtkCt = 0;
    bool AtkFlg = false;
    eng::Vec3 Init_Pos, Start_Pos, Base_Pos;
    float Random_X = 0, Random_Y = 0;
    float Random_Speed_Min = 0, Random_Speed_Max = 0;
    float Random_Wait_Min = 0, Random_Wait_Max = 0;
    float Pos_z = 2;
    eng::TweenHandle MoveTweener;
    eng::Handle<eng::Node> DieEnshutuObj;
    bool FirstHitFlg = true;
    bool DoMoveStopFlg = false;

    template <class V>
    void Fields(V& v) {
        v("AreaTekiKind", AreaTekiKind);
        v("TekiType", TekiType);
        v("WaveExpWariai", WaveExpWariai);
        v("WaveHpWariai", WaveHpWariai);
        v("AtkTamaBai", AtkTamaBai);
        v("TamaSpeedBai", TamaSpeedBai);
        v("AtkPatarn", AtkPatarn);
        v("AtkKankaku", AtkKankaku);
        v("MoveSpeed", MoveSpeed);
        v("MoveSpeedRandomFlg", MoveSpeedRandomFlg);
        v("MoveWait", MoveWait);
        v("MoveWaitRandomFlg", MoveWaitRandomFlg);
        v("TekiMovePatarn", TekiMovePatarn);
        v("MoveKyori", MoveKyori);
        v("TimeOverPlayerMoveFlg", TimeOverPlayerMoveFlg);
        v("Init_PosX", Init_PosX);
        v("Init_PosY", Init_PosY);
        v("Start_PosX", Start_PosX);
        v("Start_PosY", Start_PosY);
        v("Base_PosX", Base_PosX);
        v("Base_PosY", Base_PosY);
        v("HpBarFlg", HpBarFlg);
        v("HpBarYPos", HpBarYPos);
        v("PreHpBar", PreHpBar);
    }

    // --- the enemy (TekiScript.cpp)
    /// Makes the body from its template as a child, binds it and builds its bullet pools.
    void InitBaseTeki(const eng::TemplateRef& pre_go);
    void InitTeki(int no, double hp, int hp_keisuu, int64_t exp);
    /// A strike of the girl: ano her attack number (−1 no hit effect), hit_go the node struck,
    /// wait the seconds before the damage counts.
    void AtariTama(double damage, int damage_keisuu, int ano, eng::Node* hit_go, float wait);
    void CounterHit(double damage, int damage_keisuu);
    /// The body's attack event: fires the next attack in BATTLE, then clears AtkFlg.
    void AtkStart();
    /// Degrees of the direction from p1 to p2.
    static float GetAim(const eng::Vec2& p1, const eng::Vec2& p2);

    // --- its attacks (TekiScriptAttack.cpp)
    void TamaCreate();
    int ReqKougekiNo();
    float GetAtkKankaku();
    /// Rapid fire: `func` fires slot `atkno` now and again every `wait_ct` seconds (0.3 when ≤ 0),
    /// `ct` volleys in all, stopping once the enemy is dying or gone.
    using AtkFunc = void (TekiScript::*)(int atkno);
    eng::Routine CreateTekiAtk(int atkno, int ct, float wait_ct, AtkFunc func);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// Seconds of battle after which it gives up its movement and follows her height.
    static constexpr float kTimeLimit = 35.0f;
    static constexpr float kBossTimeLimit = 40.0f;
    /// Hit immunity after an accepted hit; longer than the longest hit wait.
    static constexpr float kHitImmunity = 0.15f;
    /// The stable id its trace lines carry.
    int TraceId() const { return TekiId; }

private:
    using Leg = void (TekiScript::*)();
    void SetStatus(EN_TEKI_STATUS st);
    void ResolvePositions();
    void ColliderOnOff(bool on);
    void StartPosEnd();
    void BasePosEnd();
    // The movement legs: each one's completion starts the next of its kind.
    void BattlePosMoveEnd();
    void PlayerTuijyuuMove();
    void PlayerTuijyuuMoveRandom();
    void BaseMoveRandom();
    /// The stops shared by the up-and-down and the random legs.
    bool LegMayGo();
    bool CheckBossShutugenTimeOver();
    void MoveTo(const eng::Vec3& to, float duration, float delay, Leg next);
    void MoveYTo(float y, float duration, float delay, Leg next);
    void MoveStop();
    /// Her world y clamped to the enemy's reach; false when there is no girl.
    bool PlayerHeight(float& y) const;
    void PlaceHpBar();
    eng::Routine HitRoutine(double damage, int damage_keisuu, int ano, eng::Handle<eng::Node> hit_go, float wait);
    void TakeDamage(double damage, int damage_keisuu, int ano, eng::Node* hit_go);
    eng::Routine DamageEnshutu();
    eng::Routine DieFunc();

    int TekiId = 0;
    bool created_ = false;
    float hpSliderBaseY_ = 0;
    // --- its attacks (TekiScriptAttack.cpp)
    void FireSlot(int atkno);
    bool MakeShot(int atkno, TekiAtkShot& shot);
    eng::Routine TamaSteps(int atkno, TekiAtkSteps steps);
};

}  // namespace kz
