#pragma once
// The run screen's scroll speed, and the two boxes that tell when something has left the play
// area: the recycle area (scenery and pooled objects) and the death area (the girl).
//
// The speed starts at InitialSpeed on the first frame (faster in the harder challenge levels) and
// grows by SpeedAcceleration per second of game time until it passes MaximumSpeed; it is never
// lowered by the manager and keeps growing across stages and areas of one run.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kz {

class LevelManager : public eng::Component {
public:
    /// The run screen's manager, or null when there is none.
    static LevelManager* Instance() { return _instance.Get(); }

    eng::Bounds RecycleBounds{{0, 0, 0}, {20, 12, 50}};
    eng::Bounds DeathBounds{{0, 0, 0}, {9, 7, 50}};
    float InitialSpeed = 10;
    float MaximumSpeed = 50;
    float SpeedAcceleration = 1;

    template <class V>
    void Fields(V& v) {
        v("RecycleBounds", RecycleBounds);
        v("DeathBounds", DeathBounds);
        v("InitialSpeed", InitialSpeed);
        v("MaximumSpeed", MaximumSpeed);
        v("SpeedAcceleration", SpeedAcceleration);
    }

    float Speed() const { return speed_; }
    void SetSpeed(float newSpeed) { speed_ = newSpeed; }
    void AddSpeed(float speedAdded) { speed_ += speedAdded; }
    void ResetSpeed(float bai) { speed_ = InitialSpeed * bai; }
    void ResetSpeedAdd(float bai) { SpeedAcceleration *= bai; }
    /// Multiplies the speed for one second of game time, then puts back the speed it had before
    /// (whatever changed it meanwhile). The duration is accepted but the second is fixed.
    void TemporarilyMultiplySpeed(float factor, float duration);
    /// True when the box lies wholly outside the recycle area grown by `destroyDistance`.
    bool CheckRecycleCondition(const eng::Bounds& objectBounds, float destroyDistance);
    /// True when the box lies wholly outside the death area.
    bool CheckDeathCondition(const eng::Bounds& objectBounds) const { return !DeathBounds.Intersects(objectBounds); }
    void GotoLevel(const std::string& levelName);
    void GameOverAction() {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    eng::Routine MultiplyForASecond(float factor);
    eng::Routine CheckLevelName(std::string levelName);

    inline static eng::Handle<LevelManager> _instance;
    float speed_ = 0;
    eng::Bounds _tmpRecycleBounds;
};

}  // namespace kz
