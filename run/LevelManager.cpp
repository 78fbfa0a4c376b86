/*
 * Advances the run's scroll speed every frame and tells whether a box has left the recycle area.
 * Start picks the starting speed from the challenge level, and a temporary multiplier runs as a
 * routine beside Update, both acting on the same speed_. Awake publishes the instance that the
 * static accessor returns.
 */
#include "run/LevelManager.h"

#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kz {

void LevelManager::Awake() { _instance = this; }

void LevelManager::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void LevelManager::Start() {
    speed_ = InitialSpeed;
    const auto* pdata = PlayerDataManagerScript::Instance();
    if (!pdata || pdata->ChallengeNo == -1) return;
    // Harder challenge levels start faster but gain speed more slowly.
    switch (pdata->ChallengeLv) {
        case 1:
            // With the default InitialSpeed of 10 and SpeedAcceleration of 1, level 1 starts at
            // 11.5 and gains 0.7 per second, while level 2 starts at 15 and gains 0.5.
            speed_ = InitialSpeed * 1.15f;
            SpeedAcceleration *= 0.7f;
            break;
        case 2:
            speed_ = InitialSpeed * 1.5f;
            SpeedAcceleration *= 0.5f;
            break;
        default:
            break;
    }
}

void LevelManager::Update() {
    // The test comes first, so the last step may end a little above the maximum.
    if (speed_ < MaximumSpeed) speed_ += SpeedAcceleration * GetWorld().GetTime().DeltaTime();
}

void LevelManager::TemporarilyMultiplySpeed(float factor, float /*duration*/) { StartRoutine(MultiplyForASecond(factor)); }

eng::Routine LevelManager::MultiplyForASecond(float factor) {
    const float saved = speed_;
    speed_ *= factor;
    co_await eng::WaitSeconds(1.0f);
    speed_ = saved;
}

bool LevelManager::CheckRecycleCondition(const eng::Bounds& objectBounds, float destroyDistance) {
    // Working on a copy keeps RecycleBounds itself from growing with every call.
    _tmpRecycleBounds = RecycleBounds;
    _tmpRecycleBounds.Expand(destroyDistance);
    return !_tmpRecycleBounds.Intersects(objectBounds);
}

void LevelManager::GotoLevel(const std::string& levelName) { StartRoutine(CheckLevelName(levelName)); }

eng::Routine LevelManager::CheckLevelName(std::string levelName) {
    if (levelName.empty()) co_return;
    co_await eng::NextFrame();
}

}  // namespace kz
