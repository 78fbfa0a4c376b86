#pragma once
// Lays the ground: an endless chain of segments, each one placed against the right edge of the
// one before (plus half a random gap) once that one's right edge has passed the spawner. The
// chain starts again, at the spawner's position + MinimumGap with the area's first template
// preferred, whenever the run leaves the running statuses (a pause only holds it), a spawn
// finds no free segment, or the pool forgets the last segment at a stage change.
//
// It lays in LateUpdate: by then every segment has taken this frame's movement step, so the new
// one, placed against the last one's current edge, needs none of its own and the joints stay
// exact at any scroll speed.
#include "engine/core/Math.h"
#include "world/Spawner.h"

namespace kz {

class DistanceSpawner : public Spawner {
public:
    eng::Vec3 MinimumGap{1, 1, 1};
    eng::Vec3 MaximumGap{1, 1, 1};
    float MinimumYClamp = 0;   // bounds of the vertical part of the half gap
    float MaximumYClamp = 0;
    float MinimumZClamp = 0;
    float MaximumZClamp = 0;
    bool SpawnRotatedToDirection = true;
    eng::Handle<eng::Node> _lastSpawnedTransform;
    float _nextSpawnDistance = 0;

    template <class V>
    void Fields(V& v) {
        Spawner::Fields(v);
        v("MinimumGap", MinimumGap);
        v("MaximumGap", MaximumGap);
        v("MinimumYClamp", MinimumYClamp);
        v("MaximumYClamp", MaximumYClamp);
        v("MinimumZClamp", MinimumZClamp);
        v("MaximumZClamp", MaximumZClamp);
        v("SpawnRotatedToDirection", SpawnRotatedToDirection);
    }

    /// Lays the next segment when it is due (every frame).
    void CheckSpawn();
    /// Lays one segment; `position` is used only when it starts a chain.
    void DistanceSpawn(const eng::Vec3& position, bool first);
    /// Keeps x and holds y and z within their clamps.
    eng::Vec3 ClampedPosition(const eng::Vec3& gap) const;
    void SetLastSpawnedNULL() { _lastSpawnedTransform.Reset(); }

    void LateUpdate() override { CheckSpawn(); }

private:
    /// The last segment's x in the spawner's own frame.
    float LastX(const eng::Node& last) const;
};

}  // namespace kz
