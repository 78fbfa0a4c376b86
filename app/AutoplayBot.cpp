#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "ads/AdCardScript.h"
#include "ads/AdManager.h"
#include "app/AutoplayBotDodge.h"
#include "app/PressPoint.h"
#include "common/RunStatus.h"
#include "data/PlayerDataManagerScript.h"
#include "common/EN_LV_KIND.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ReferenceScreen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Trace.h"
#include "engine/render/Renderer.h"
#include "player/Jumper.h"
#include "run/LevelManager.h"

namespace kz {

namespace {

// The touch areas the bot presses: the ones that go on (title, result, pause dialog) and the run's.
constexpr std::string_view kGoOn = "TapEvent";
// A story dialog goes on at a tap; its power-up tutorial waits for its highlighted buttons instead.
constexpr std::string_view kStoryTap = "OnTap";
constexpr std::string_view kTutorialButtons[] = {"TutoKyoukaButton", "TutoPowerUpButton", "TutoModoruButtonOn"};
constexpr std::string_view kJump = "TouchDown";
// The title's mode select (its second button: the challenges) and a challenge's button.
constexpr std::string_view kChallengeMode = "Button1";
constexpr std::string_view kChallengeButton = "ButtonOn";
// The result screen's buttons, its popups' answers and an ad's close button.
constexpr std::string_view kOpenPanel = "PowerUpButtonOn";
constexpr std::string_view kPanelClose = "BackButton";
constexpr std::string_view kStartNext = "StartButtonOn";
constexpr std::string_view kToTitle = "TitleButtonOn";
constexpr std::string_view kPopupFirst = "Button0";
constexpr std::string_view kPopupDecline = "Button1";
constexpr std::string_view kCloseAd = "CloseButtonOn";
// Where it presses when no such area can be touched (a fade covers it): the lower middle of the
// reference screen, clear of the pause button.
constexpr eng::ScreenPoint kTapPoint{568, 440};
// A jump for a pit or wall closer than this (plus a little per unit of speed) is the last moment.
constexpr float kLastMoment = 0.35f;
// An air jump from higher than this, or a held jump past the second height, could carry her out
// over the top of the play area.
constexpr float kAirJumpCeiling = 3.0f;
constexpr float kHoldCeiling = 4.5f;
// How far ahead of her the bot looks for where a fall ends: about the screen's right edge.
constexpr float kSightAhead = 15.0f;
// Just above her head (her body is 1.3 tall), and the depth below which there is no ground.
constexpr float kHeadroom = 1.45f;
constexpr float kPitDepth = -8.0f;
// Half her body's width: her front meets a wall this far ahead of her middle.
constexpr float kHalfWidth = 0.3f;
constexpr float kPit = -100;
// How long a jump the ground asks for may wait for a threat to pass.
constexpr float kGroundWaitMax = 0.1f;
constexpr float kStep = 1.0f / 60.0f;

}  // namespace

AutoplayBot::AutoplayBot(eng::InputSystem& input, eng::PhysicsWorld& physics, AutoplaySettings settings)
    : input_(input),
      physics_(physics),
      settings_(settings),
      random_(settings.seed ^ 0xB07B07B07ull),
      challengeNode_(settings.challenge >= 0 ? "Ch" + std::to_string(settings.challenge) : std::string()) {}

std::string AutoplayBot::Format(const AutoplayResult& r) {
    char line[240];
    std::snprintf(line, sizeof line, "run=%d area=%d stage=%d points=%llu hearts=%d end=%s seconds=%.2f kills=%d mikiri=%d bought=%d",
                  r.run, r.area, r.stage, static_cast<unsigned long long>(r.points), r.hearts, r.cleared ? "cleared" : "lost",
                  r.seconds, r.kills, r.mikiri, r.bought);
    return line;
}

std::string AutoplayBot::StallReason() const {
    char line[200];
    std::snprintf(line, sizeof line, "no run started or ended in %.0f seconds of play (on %s); stopped", settings_.stallSeconds,
                  scene_.empty() ? "no screen" : scene_.c_str());
    return line;
}

void AutoplayBot::Press(eng::World& world, std::string_view operation, std::string_view node) {
    if (const auto p = PressPointFor(world, operation, node)) {
        pressPoint_ = *p;
    } else {
        const auto* renderer = world.GetSystem<eng::Renderer>();
        pressPoint_ = eng::ReferenceScreen{}.ToPixels(kTapPoint, renderer ? renderer->OutputSize() : eng::Vec2{1136, 640});
    }
    input_.InjectPress(pressPoint_);
    holding_ = true;
    holdTime_ = 0;
}

void AutoplayBot::Release() {
    if (!holding_) return;
    input_.InjectRelease(pressPoint_);
    holding_ = false;
}

void AutoplayBot::FrameEnd(eng::World& world) {
    if (groundMask_ == 0) {
        for (const char* layer : {"Ground", "BlockLayer", "TamaYukaLayer"}) {
            const int n = world.Layers().Find(layer);
            if (n >= 0) groundMask_ |= 1u << n;
        }
        for (const char* layer : {"StageTeki", "TekiTama", "TekiTama2", "TouchHazard"}) {
            const int n = world.Layers().Find(layer);
            if (n >= 0) threatMask_ |= 1u << n;
        }
    }
    const std::string& scene = world.Scenes().ActiveSceneName();
    const double now = world.GetTime().UnscaledTime();
    if (stalled_) return;
    if (settings_.stallSeconds > 0 && now - lastProgress_ > settings_.stallSeconds) {
        stalled_ = true;
        Release();
        world.RequestQuit();
        return;
    }
    if (scene != scene_) {
        scene_ = scene;
        sceneTime_ = now;
        nextTap_ = now + 1.0;
        spent_ = false;
        Release();
    }
    if (CloseAd(world)) return;
    if (RunStatus::HasRun()) {
        PlayRun(world, RunStatus::Snapshot());
        return;
    }
    TapThrough(world);
}

std::optional<EN_LV_KIND> AutoplayBot::NextPurchase() {
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    if (!pdata) return std::nullopt;
    // The steady player of the balance model (tools/balance/economy.py, buy): a heart or a jump as
    // soon as the attack level reaches the level its price is set for, then attack while it can be
    // paid, then with what is left the two multipliers up to half the attack level and luck to a third.
    static constexpr int kHeartAt[] = {4, 24, 60, 120};
    static constexpr int kJumpAt[] = {2, 14, 40, 90};
    const auto lv = [&](EN_LV_KIND k) { return pdata->GetLvData(k); };
    const int atk = lv(EN_LV_KIND::ATK);
    const int hp = lv(EN_LV_KIND::HP), jump = lv(EN_LV_KIND::JUMP);
    if (hp < 4 && atk >= kHeartAt[hp] && pdata->CanBuyLevel(EN_LV_KIND::HP)) return EN_LV_KIND::HP;
    if (jump < 4 && atk >= kJumpAt[jump] && pdata->CanBuyLevel(EN_LV_KIND::JUMP)) return EN_LV_KIND::JUMP;
    if (pdata->CanBuyLevel(EN_LV_KIND::ATK)) return EN_LV_KIND::ATK;
    if (2 * lv(EN_LV_KIND::RENZOKU_ATK) < atk && pdata->CanBuyLevel(EN_LV_KIND::RENZOKU_ATK)) return EN_LV_KIND::RENZOKU_ATK;
    if (2 * lv(EN_LV_KIND::FIRST_ATK) < atk && pdata->CanBuyLevel(EN_LV_KIND::FIRST_ATK)) return EN_LV_KIND::FIRST_ATK;
    if (3 * lv(EN_LV_KIND::LUCK) < atk && pdata->CanBuyLevel(EN_LV_KIND::LUCK)) return EN_LV_KIND::LUCK;
    return std::nullopt;
}

bool AutoplayBot::SpendPoints(eng::World& world) {
    // Buys as a player does: the power-up button, then the rows' buy buttons one press at a time,
    // then the panel's close button. False once it has nothing more to press on the panel.
    static constexpr const char* kBuyButtons[] = {"AtkPowerUpButton", "FirstAtkPowerUpButton", "RenzokuAtkPowerUpButton",
                                                  "HpPowerUpButton",  "JumpPowerUpButton",     "LuckPowerUpButton"};
    const bool panelOpen = PressPointFor(world, kPanelClose).has_value();
    const std::optional<EN_LV_KIND> kind = NextPurchase();
    if (!panelOpen) {
        if (!kind || !PressPointFor(world, kOpenPanel)) return false;
        Press(world, kOpenPanel);
        return true;
    }
    if (!kind) {
        Press(world, kPanelClose);
        spent_ = true;
        return true;
    }
    const char* button = kBuyButtons[static_cast<int>(*kind)];
    if (!PressPointFor(world, button, button)) return false;
    Press(world, button, button);
    ++bought_;
    return true;
}

bool AutoplayBot::CloseAd(eng::World& world) {
    // A full-screen ad or a video: its close button, once it takes touches.
    const AdManager* ads = AdManager::Instance();
    if (!ads) return false;
    const AdCardScript* card = ads->ShowingCard(AdKind::Interstitial);
    if (!card) card = ads->ShowingCard(AdKind::Video);
    if (!card) return false;
    if (holding_) {
        Release();
    } else if (card->CanClose() && (card->Seconds <= 0 || card->Elapsed() >= card->Seconds)) {
        if (PressPointFor(world, kCloseAd)) Press(world, kCloseAd);
    }
    return true;
}

void AutoplayBot::TapThrough(eng::World& world) {
    // Title and result screens go on at a touch; tap once a second until the screen changes. On
    // the result screen it first answers the popups (no review, no video), then buys, then starts.
    const double now = world.GetTime().UnscaledTime();
    if (holding_) {
        Release();
        return;
    }
    if (now < nextTap_) return;
    nextTap_ = now + 1.0;
    // A story over the screen: the power-up tutorial's highlighted button when one shows, else a tap
    // on the dialog (it completes the line, then goes on).
    const auto tutorial = std::find_if(std::begin(kTutorialButtons), std::end(kTutorialButtons),
                                       [&](std::string_view op) { return PressPointFor(world, op).has_value(); });
    if (tutorial != std::end(kTutorialButtons)) {
        Press(world, *tutorial);
        return;
    }
    if (PressPointFor(world, kStoryTap)) {
        Press(world, kStoryTap);
        return;
    }
    if (scene_ == "ResultScene") {
        if (world.Find("ReviewDialog") && PressPointFor(world, kPopupDecline)) {
            Press(world, kPopupDecline);
        } else if (PressPointFor(world, kPopupFirst)) {
            Press(world, kPopupFirst);  // the video offer's "no", or the OK of a message
        } else if (settings_.buysLevels && !spent_ && SpendPoints(world)) {
            nextTap_ = now + 0.2;
        } else if (PressPointFor(world, kPanelClose)) {
            Press(world, kPanelClose);
        } else if (PressPointFor(world, kStartNext)) {
            Press(world, kStartNext);
        } else {
            Press(world, kToTitle);  // every stage cleared: no start here, normal play goes on from the title
        }
        return;
    }
    if (settings_.challenge >= 0 && scene_ == "TitleScene") {
        // To its challenge as a player goes: start, the challenge mode, then its button.
        if (PressPointFor(world, kChallengeButton, challengeNode_)) Press(world, kChallengeButton, challengeNode_);
        else if (PressPointFor(world, kChallengeMode)) Press(world, kChallengeMode);
        else Press(world, kGoOn);
    } else if (scene_ == "TitleScene" && PressPointFor(world, kPopupFirst)) {
        Press(world, kPopupFirst);  // the mode select once the story is over: normal play
    } else {
        Press(world, kGoOn);
    }
}

void AutoplayBot::PlayRun(eng::World& world, const RunSnapshot& run) {
    const EN_GAME_STATUS status = run.Status;
    if (run.RunSerial != runSerial_) {
        runSerial_ = run.RunSerial;
        runStarted_ = runReported_ = false;
    }
    if (!runStarted_ && IsRunning(status)) {
        runStarted_ = true;
        runStartTime_ = world.GetTime().TimeSinceStart();
        lastProgress_ = world.GetTime().UnscaledTime();
    }
    if (status <= EN_GAME_STATUS::PAUSE) {
        lastHp_ = run.CurrentHp;
        lastStage_ = run.AreaNaiStageNo;
    }
    if (runStarted_ && !runReported_ && status >= EN_GAME_STATUS::GAMEOVER) {
        runReported_ = true;
        lastProgress_ = world.GetTime().UnscaledTime();
        Release();
        const PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
        const bool cleared = pdata && pdata->AreaClearFlg;
        // An area clear has moved StageNo on past the area's last stage.
        last_ = {.run = ++finished_,
                 .area = (run.StageNo - (cleared ? 1 : 0)) / 3 + 1,
                 .stage = lastStage_ + 1,
                 .points = run.NowPoints,
                 .hearts = cleared ? lastHp_ : 0,  // a lost run has lost its last heart
                 .cleared = cleared,
                 .seconds = world.GetTime().TimeSinceStart() - runStartTime_,
                 .kills = run.Kills,
                 .mikiri = run.Mikiri,
                 .bought = bought_};
        bought_ = 0;
        if (settings_.report) *settings_.report << Format(last_) << std::endl;
        eng::Trace::Event("autoplay", "run", last_.run, "end", last_.cleared ? "cleared" : "lost");
        if (settings_.runs > 0 && finished_ >= settings_.runs) world.RequestQuit();
        return;
    }
    if (status == EN_GAME_STATUS::PAUSE) {
        // Paused (a lost window focus, say): a tap on the pause dialog resumes.
        TapThrough(world);
        return;
    }
    eng::Node* girl = run.Player.Get();
    Jumper* player = girl ? girl->GetComponent<Jumper>() : nullptr;
    if (!player || !IsRunning(status) || player->Die_Flg) {
        Release();
        return;
    }
    const eng::Vec3 pos = player->GetNode().Position();
    const eng::Rigidbody* body = player->Player_rigidbody.Get();
    const float vy = body ? body->Velocity().y : 0.0f;
    const LevelManager* level = LevelManager::Instance();
    const float speed = level ? level->Speed() : 10.0f;

    if (threatCooldown_ > 0) threatCooldown_ -= kStep;
    dodge_.Gather(physics_, threatMask_, {pos.x, pos.y}, world.GetTime().TimeSinceStart(), speed);
    DodgeState state;
    DodgeBody dodgeBody;
    bool staySafe = true, groundRead = false;
    if (dodge_.Count() > 0) {
        state = DodgeState{.x = pos.x, .y = pos.y, .vy = vy, .grounded = player->Grounded(), .jumpsLeft = player->JumpsLeft(),
                           .maxJumps = player->NumberOfJumpsAllowed, .holding = holding_, .shortTap = shortTap_,
                           .holdTime = holdTime_, .invincible = player->GetMutekiFlg() ? player->MutekiTime : 0};
        dodgeBody = BodyOf(*player, level);
        // The ground ahead matters only to a look-ahead with something near her: read it then.
        if (dodge_.Near(state.x, dodgeBody) > 0) {
            ReadGroundAhead(pos, speed);
            groundRead = true;
        }
        staySafe = dodge_.StaySafe(state, dodgeBody);
    }
    if (holding_) {
        holdTime_ += kStep;
        // Letting go brakes only a rise: before the jump's lift has come (the jump stops her dead
        // and lifts her at the next physics step) it would do nothing, and the jump would go to its
        // full height.
        if (vy == 0 && holdTime_ <= 0.1f) return;
        // Something would meet her on the way up: she lets go now if that clears it, or to be
        // free for the air jump that would (a held touch cannot jump again).
        const DodgeChoice onTheWayUp = staySafe ? DodgeChoice{} : dodge_.Choose(state, dodgeBody, false);
        if (!staySafe && (onTheWayUp.now == DodgeMove::Release || onTheWayUp.jumpsLater)) {
            Release();
            return;
        }
        // A full jump: hold until she stops rising; a short tap lets go at once.
        // Above the death area's top edge she is lost as surely as in a pit: never hold her that high.
        if ((shortTap_ && holdTime_ >= 2 * kStep) || (holdTime_ > 3 * kStep && vy <= 0.5f) || holdTime_ > 0.8f || pos.y > kHoldCeiling)
            Release();
        return;
    }
    const bool groundJump = GroundAsksForJump(*player, pos, vy, speed);
    // The ground's jump waits for a threat to pass a moment at most.
    groundWait_ = groundJump ? groundWait_ + kStep : 0;
    if (dodge_.Count() == 0 || (staySafe && !groundJump)) {
        if (groundJump) {
            shortTap_ = random_.Chance(settings_.shortTapChance);
            Press(world, kJump);
        }
        return;
    }
    if (!groundRead) ReadGroundAhead(pos, speed);
    DodgeChoice choice = dodge_.Choose(state, dodgeBody, groundJump, groundWait_ < kGroundWaitMax);
    // A wall only pushes her back: with no safe jump for it, she dodges instead.
    // In the air with threats about, the last two jumps are kept for them rather than for a wall.
    const bool spareForWall = player->Grounded() || player->JumpsLeft() > 2;
    if (groundJump && !groundPit_ && (!choice.safe || !spareForWall)) choice = dodge_.Choose(state, dodgeBody, false);
    if (choice.now != DodgeMove::JumpFull && choice.now != DodgeMove::JumpShort) return;
    if (choice.cuts && !groundJump) {
        // A jump that cuts is a mikiri; now and then the bot is too slow for it, and late may be too late.
        if (threatCooldown_ > 0) return;
        if (!slowed_ && random_.Chance(settings_.mikiriSlowChance)) {
            slowed_ = true;
            threatCooldown_ = random_.Range(0.03f, 0.15f);
            return;
        }
        slowed_ = false;
    }
    shortTap_ = choice.now == DodgeMove::JumpShort;
    Press(world, kJump);
}

bool AutoplayBot::GroundAsksForJump(const Jumper& player, const eng::Vec3& pos, float vy, float speed) {
    // How far ahead the ground asks for a jump (grounded), or whether her fall ends badly (in the air).
    float obstacle = -1;
    groundPit_ = false;
    // Just off the ground on the way up she still counts as on it: that jump has been made.
    if (player.Grounded() && vy <= 0.5f) {
        obstacle = ObstacleAhead(pos.x, pos.y, speed);
        groundPit_ = obstacle >= 0 && GroundAt(pos.x + obstacle, pos.y + kHeadroom) <= pos.y - 4.0f;
    } else if (vy < 0 && player.JumpsLeft() > 0 && pos.y < kAirJumpCeiling) {
        // A pit takes a heart: any jump goes. A wall only pushes her back: not with the last one.
        const FallEnd end = WhereFallEnds(pos.x, pos.y, vy, speed, -physics_.Gravity().y * player.PlayGravityScale());
        if (end == FallEnd::Pit || (end == FallEnd::Wall && player.JumpsLeft() > 1)) obstacle = 0;
        groundPit_ = end == FallEnd::Pit;
    }
    if (obstacle < 0) {
        hesitate_ = -1;
        return false;
    }
    if (hesitate_ < 0 && random_.Chance(settings_.hesitateChance)) {
        hesitate_ = random_.Range(0.12f, 0.3f);
        frozen_ = random_.Chance(settings_.frozenChance);
        eng::Trace::Event("autoplay", "hesitate", hesitate_, "frozen", frozen_ ? 1 : 0);
    }
    if (hesitate_ > 0) {
        hesitate_ -= kStep;
        // Late is not never: at the last moment she goes, unless this hesitation is a real miss.
        const bool lastMoment = !frozen_ && player.Grounded() && obstacle <= kLastMoment + 0.03f * speed;
        if (hesitate_ > 0 && !lastMoment) return false;
    }
    hesitate_ = -1;
    return true;
}

DodgeBody AutoplayBot::BodyOf(const Jumper& player, const LevelManager* level) const {
    DodgeBody b;
    const eng::Rigidbody* body = player.Player_rigidbody.Get();
    const float mass = body && body->mass > 0 ? body->mass : 1.0f;
    b.gravity = -physics_.Gravity().y * player.PlayGravityScale();
    b.jumpSpeed = player.JumpForce / mass;
    b.releaseBrake = player.JumpReleaseSpeed;
    b.jumpCeiling = Jumper::kJumpCeilingY;
    b.holdCeiling = kHoldCeiling;
    if (level) {
        b.top = level->DeathBounds.center.y + level->DeathBounds.extents.y;
        b.bottom = level->DeathBounds.center.y - level->DeathBounds.extents.y;
    }
    b.mikiriRadius = Jumper::kCounterRadius;
    b.mikiriDrop = Jumper::kCounterDrop;
    return b;
}

void AutoplayBot::ReadGroundAhead(const eng::Vec3& pos, float speed) {
    // Where she would land within the look-ahead; over a pit, the last ground seen (the pits are the
    // ground jumps' business).
    float last = pos.y;
    for (int i = 0; i < DodgePlanner::kGroundSamples; ++i) {
        const float g = GroundAt(pos.x + speed * (0.1f * static_cast<float>(i) + 0.05f), std::max(pos.y, 0.0f) + kHeadroom);
        if (g > kPit) last = g;
        dodge_.SetGround(i, last, g <= kPit);
    }
}

float AutoplayBot::GroundAt(float x, float below) const {
    const auto hit = physics_.Raycast({x, below}, {0, -1}, below - kPitDepth, groundMask_, false);
    return hit ? hit->point.y : kPit;
}

float AutoplayBot::ObstacleAhead(float x, float footY, float speed) const {
    // What lies under her path in the next moment: a pit or a wall means jump now.
    const float reach = 0.45f + speed * 0.12f;
    for (float dx = kLastMoment; dx <= reach; dx += 0.15f) {
        // Looked for from just above her head: a floor she runs under is no obstacle.
        const float g = GroundAt(x + dx, footY + kHeadroom);
        if (g <= footY - 4.0f) return dx;  // a pit (or a drop too deep to see the bottom)
        if (g > footY + 0.35f) return dx;  // a step up or a wall
    }
    return -1;
}

AutoplayBot::FallEnd AutoplayBot::WhereFallEnds(float x, float y, float vy, float speed, float gravity) const {
    // Follow her fall: she lands where the ground meets her feet, but the side of a ledge higher
    // than her feet stops her front and she slides down it.
    for (float t = 0.02f; t < 1.5f; t += 0.02f) {
        // Beyond the right edge the ground is not laid yet: what cannot be seen is not a pit.
        if (speed * t > kSightAhead) return FallEnd::Lands;
        const float fy = y + vy * t - 0.5f * gravity * t * t;
        if (fy < -6.0f) return FallEnd::Pit;
        if (GroundAt(x + kHalfWidth + speed * t, fy + kHeadroom) > fy + 0.1f) return FallEnd::Wall;
        const float g = GroundAt(x + speed * t, fy + kHeadroom);
        if (g > kPit && fy <= g + 0.05f) return FallEnd::Lands;
    }
    return FallEnd::Pit;
}

}  // namespace kz
