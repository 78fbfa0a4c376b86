// The run's bookkeeping: points and their guard, points per second and the wave values, hearts
// and their icons, luck and the item chances, the area-gauge marker and the boss warning.
#include <algorithm>
#include <string>

#include "audio/SoundManager.h"
#include "common/EN_BGM_KIND.h"
#include "common/NumberFormat.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Label.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"
#include "run/WarrningScript.h"
#include "world/StageControllerScript.h"

namespace kz {

namespace {

// The guard is a scrambled copy: memory edited in one place only no longer matches.
constexpr uint64_t kGuardKey = 0x5DEECE66D1234ABCull;
// Unsigned overflow wraps modulo 2^64 here, and the multiplier is odd, so two different values
// never share a guard. Guard(0) is not 0, so the zeroes both fields start with do not match until
// UpdatePointGuard has run once.
uint64_t Guard(uint64_t v) { return (v ^ kGuardKey) * 0x9E3779B97F4A7C15ull; }

}  // namespace

// --- points ---------------------------------------------------------------------------------------

bool RunGameManagerScript::CheckPointGuard() {
    if (ChNowPoints == Guard(nowPoints_)) return true;
    // Edited in memory: the run keeps what the guard vouches for.
    eng::Log::Dev("points guard mismatch: points reset");
    // Reset before the guard is rebuilt, so the new guard vouches for 0. AddPoints then carries on
    // from there and still credits its own amount.
    nowPoints_ = 0;
    UpdatePointGuard();
    return false;
}

// Must follow each write to nowPoints_: with a stale guard, the next CheckPointGuard would throw
// the points away.
void RunGameManagerScript::UpdatePointGuard() {
    ChNowPoints = Guard(nowPoints_);
    PublishRun();  // every change of the points ends here
}

void RunGameManagerScript::PublishRun() {
    // The snapshot is static and shared, so a manager whose status machine is not the current one
    // must leave it alone.
    if (!status_.Current()) return;
    RunSnapshot& view = RunStatus::snapshot_;
    view.StageNo = StageNo;
    view.AreaNaiStageNo = AreaNaiStageNo;
    view.CurrentHp = currentHp_;
    view.NowPoints = nowPoints_;
    view.Player = currentPlayer_.Get() ? eng::Handle<eng::Node>(currentPlayer_->GetNode()) : eng::Handle<eng::Node>();
}

// The tally lives only in the snapshot; PublishRun does not touch it, so publishing never sets it
// back.
void RunGameManagerScript::CountKill() {
    if (status_.Current()) ++RunStatus::snapshot_.Kills;
}

void RunGameManagerScript::CountMikiri() {
    if (status_.Current()) ++RunStatus::snapshot_.Mikiri;
}

void RunGameManagerScript::ShowPoints() {
    if (!ScoreLabel) return;
    FormatThousands(nowPoints_, scoreText_);
    ScoreLabel->SetText(std::string_view(scoreText_));
}

void RunGameManagerScript::AddPoints(uint64_t pointsToAdd) {
    if (ChallengeNo != -1) {
        if (ScoreLabel) ScoreLabel->SetText("0");  // challenge runs earn no points
        return;
    }
    CheckPointGuard();
    // Compares with the room left instead of adding first, because the sum could wrap. With 5
    // points of room, adding 20 would wrap to 9; here 20 >= 5 settles on the cap.
    if (pointsToAdd >= kPointCap - nowPoints_) {
        nowPoints_ = kPointCap;
        eng::Log::Dev("ポイントが最大値を超えたよ");
    } else {
        nowPoints_ += pointsToAdd;
    }
    UpdatePointGuard();
    ShowPoints();
}

void RunGameManagerScript::SetPoints(uint64_t points) {
    if (ChallengeNo != -1) {
        if (ScoreLabel) ScoreLabel->SetText("0");
        return;
    }
    CheckPointGuard();
    nowPoints_ = points;
    // Keeps nowPoints_ at or below the cap, which the subtraction in AddPoints relies on to not go
    // below zero.
    if (nowPoints_ >= kPointCap) {
        nowPoints_ = kPointCap;
        eng::Log::Dev("ポイントが最大値を超えたよ");
    }
    UpdatePointGuard();
    ShowPoints();
}

void RunGameManagerScript::AutoIncrementScore(int status) {
    // Stops the old loop first, so calling this twice with 1 does not pay the points twice. A
    // status other than 1 just stops it.
    StopRoutine(pointsRoutine_);
    pointsRoutine_ = {};
    if (status == 1) pointsRoutine_ = StartRoutine(PointsRoutine());
}

eng::Routine RunGameManagerScript::PointsRoutine() {
    for (;;) {
        co_await eng::WaitSeconds(0.1f);
        // Ten ticks a second each pay a tenth, in whole points: 1250 per second gives 125 a tick.
        // Outside the running statuses the loop stays alive but pays nothing.
        if (IsRunning(Status()) && PointsPerSecond != 0) AddPoints(static_cast<uint64_t>(PointsPerSecond / 10));
    }
}

void RunGameManagerScript::ChangeRunStatus() {
    if (ChallengeNo != -1) {
        PointsPerSecond = 0;
        CoinScore = 0;
        WaveLuckLvNo = 10;
        return;
    }
    const auto* table = PDataMSc ? PDataMSc->ExWaveData.get() : nullptr;
    const int wave = StageCtlSc ? StageCtlSc->WaveNo : 0;
    // The table holds the waves of all stages in one list. If a stage starts at row 12, its wave 1
    // reads row 13, so StageNo and the wave number must be up to date before the call. A row
    // outside the table leaves the previous values in force.
    const int row = ReqStageNoToStartWaveNo(StageNo) + wave;
    if (!table || row < 0 || row >= static_cast<int>(table->param.size())) return;
    const auto& p = table->param[static_cast<size_t>(row)];
    WaveLuckLvNo = p.StageLuck;
    PointsPerSecond = p.RunScore;
    ReqCoinScore();
}

void RunGameManagerScript::ReqCoinScore() {
    const auto* table = PDataMSc ? PDataMSc->ExWaveData.get() : nullptr;
    const int wave = StageCtlSc ? StageCtlSc->WaveNo : 0;
    const int row = ReqStageNoToStartWaveNo(StageNo) + wave;
    if (!table || row < 0 || row >= static_cast<int>(table->param.size())) return;
    // A negative table value is raised to 0 before the cast, since -1 would become a huge unsigned
    // score.
    CoinScore = static_cast<uint64_t>(std::max<int64_t>(table->param[static_cast<size_t>(row)].CoinScore, 0));
}

// --- hearts ---------------------------------------------------------------------------------------

void RunGameManagerScript::SetHpDraw() {
    for (size_t i = 0; i < HpViewObjs.size(); ++i)
        if (HpViewObjs[i]) HpViewObjs[i]->SetActive(static_cast<int>(i) < PlayerData.HpNum);
}

void RunGameManagerScript::HpDraw(int zan_hp) {
    // Only hearts within the player's maximum are switched: with HpNum 3 and zan_hp 2, icons 0 and
    // 1 light up, 2 goes dark and later ones are not touched.
    for (int i = 0; i < PlayerData.HpNum && i < static_cast<int>(HpOnObjs.size()); ++i)
        if (HpOnObjs[static_cast<size_t>(i)]) HpOnObjs[static_cast<size_t>(i)]->SetActive(i < zan_hp);
}

// Stores the value as given; only ChangeHp limits it to the maximum.
void RunGameManagerScript::SetHp(int lives) {
    currentHp_ = lives;
    PublishRun();
    HpDraw(lives);
    eng::Trace::Event("hearts", "hp", currentHp_);
}

void RunGameManagerScript::ChangeHp(int lives) {
    // Only the top is limited: a heart gained at 3 of 3 leaves 3. Negative amounts take hearts
    // away, and nothing here stops at zero or ends the run.
    currentHp_ = std::min(currentHp_ + lives, PlayerData.HpNum);
    PublishRun();
    HpDraw(currentHp_);
    eng::Trace::Event("hearts", "hp", currentHp_, "change", lives);
}

void RunGameManagerScript::ViewHeartObj() {
    if (!HeartObj) return;
    if (ChallengeNo != -1) {
        HeartObj->SetActive(true);
        return;
    }
    // Chance in percent: 25 when the player's luck equals the wave's, 5 more or less per level.
    // Three levels above gives 40, five below gives 0.
    const int c = (PlayerData.LuckLv - WaveLuckLvNo) * 5 + 25;
    // The random number is drawn last, only if the heart can appear at all. A player with a
    // maximum of one heart never gets it.
    const bool show = PlayerData.HpNum != 1 && c > 0 && GetWorld().GetRandom().Range(0, 100) < c;
    HeartObj->SetActive(show);
}

float RunGameManagerScript::GetItemKaku() const {
    const int d = PlayerData.LuckLv - WaveLuckLvNo;
    // Factor 1 at equal luck. Each level above adds 0.1 up to 1.5 at five levels; each level below
    // takes 0.15, so six below leaves 0.1 and seven or more gives 0.
    if (d >= 0) return std::min(1.0f + 0.1f * static_cast<float>(d), 1.5f);
    return std::max(1.0f + 0.15f * static_cast<float>(d), 0.0f);
}

// --- area gauge and boss warning ------------------------------------------------------------------

void RunGameManagerScript::SetAreaGagePlayer() {
    if (GameStatus_GameOver() || !AreaGagePlayerObj) return;
    // Distance covered in the current 75-unit segment, growing as AreaGageCt runs down: with a
    // base of 8 and 2 seconds left, m is 56.25.
    const float m = BaseAreaGage != 0 ? (75.0f / BaseAreaGage) * (BaseAreaGage - AreaGageCt) : 0.0f;
    float x = -228 + m;
    // Stops lie 75 apart from -228 to 222. Run-up kinds slide by m from one stop towards the next;
    // boss kinds park on the stop their run-up ends at.
    switch (AreaGageKind) {
        case EN_AREA_GAGE_KIND::INIT: x = -228; break;
        case EN_AREA_GAGE_KIND::STAGE1_1: x = -228 + m; break;
        case EN_AREA_GAGE_KIND::STAGE1_TYUUBOSS: x = -153; break;
        case EN_AREA_GAGE_KIND::STAGE1_2: x = -153 + m; break;
        case EN_AREA_GAGE_KIND::STAGE1_BOSS: x = -78; break;
        case EN_AREA_GAGE_KIND::STAGE2_1: x = -78 + m; break;
        case EN_AREA_GAGE_KIND::STAGE2_TYUUBOSS: x = -3; break;
        case EN_AREA_GAGE_KIND::STAGE2_2: x = -3 + m; break;
        case EN_AREA_GAGE_KIND::STAGE2_BOSS: x = 72; break;
        case EN_AREA_GAGE_KIND::STAGE3_1: x = 72 + m; break;
        case EN_AREA_GAGE_KIND::STAGE3_TYUUBOSS: x = 147; break;
        case EN_AREA_GAGE_KIND::STAGE3_2: x = 147 + m; break;
        case EN_AREA_GAGE_KIND::STAGE3_BOSS: x = 222; break;
    }
    AreaGagePlayerObj->SetLocalPosition({x, 0, 0});
}

void RunGameManagerScript::MoveAreaGauge(float dt) {
    const int kind = static_cast<int>(AreaGageKind);
    if (kind == 0) return;
    // Odd kinds from 1 to 11 are run-ups, as SetAreaGageKind numbers them. Their counter runs down
    // and moves the marker; in the even kinds the marker stands still, so it is not redrawn.
    if (kind % 2 == 1 && kind <= 11) {
        AreaGageCt = std::max(AreaGageCt - dt, 0.0f);
        SetAreaGagePlayer();
    } else {
        AreaGageCt += dt;  // how long the mid-boss or boss has been fought
    }
}

void RunGameManagerScript::StartAreaGage(float runUpSeconds) {
    BaseAreaGage = 8;
    // Set this before SetAreaGageKind for the new wave, which places the marker from this counter
    // at once.
    AreaGageCt = runUpSeconds;
}

void RunGameManagerScript::SetAreaGageKind(int areanai_sno, int wno, bool clear_flg) {
    // Each stage has four segments: its two waves' run-ups, each followed by its big enemies.
    const int base = areanai_sno <= 0 ? 1 : areanai_sno == 1 ? 5 : 9;
    // Stage 1, wave 1 gives 5 + 2 = 7, and 8 for its big enemies. Any wave number other than 0
    // counts as the second wave.
    int kind = base + (wno != 0 ? 2 : 0);
    if (clear_flg) {
        kind += 1;
        AreaGageCt = 0;
    }
    AreaGageKind = static_cast<EN_AREA_GAGE_KIND>(kind);
    eng::Trace::Event("gauge", "kind", kind);
    SetAreaGagePlayer();
}

void RunGameManagerScript::WarrningStart() {
    bool due = false;
    if (ChallengeNo == -1) {
        const GameDataClass& data = PDataMSc->GameData;
        const int wave = StageCtlSc ? StageCtlSc->WaveNo : 0;
        int waveClear = 0;
        if (data.StageWaveClearNo && StageNo >= 0 && StageNo < static_cast<int>(data.StageWaveClearNo->size()))
            waveClear = (*data.StageWaveClearNo)[static_cast<size_t>(StageNo)];
        // Outside challenges the warning is for waves not yet cleared: with StageClearNo 4 and one
        // wave cleared in stage 4, wave 0 stays quiet and wave 1 warns. Without a stored entry
        // waveClear is 0, so no wave is held back.
        due = StageNo >= data.StageClearNo && wave >= waveClear;
    } else {
        // A challenge warns only in the last wave of the area's third stage, whatever the player
        // has cleared.
        due = StageCtlSc && StageCtlSc->CheckLastWave() && AreaNaiStageNo == 2;
    }
    if (!due) return;
    eng::Trace::Event("warning");
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(EN_BGM_KIND::BGM_BOSS);
    if (WarrningSc) WarrningSc->WarnningStart();
}

}  // namespace kz
