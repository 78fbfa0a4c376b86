#pragma once
// Takes the next ground segment from the MultipleObjectPooler on the same node and switches it
// on at a place, with a random scale and rotation. The DistanceSpawner decides when and where.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Node;
}

namespace kz {

class MultipleObjectPooler;

class Spawner : public eng::Component {
public:
    eng::Vec3 MinimumSize{1, 1, 1};
    eng::Vec3 MaximumSize{1, 1, 1};
    bool PreserveRatio = false;        // one factor from the x range scales every axis
    eng::Vec3 MinimumRotation;         // Euler degrees
    eng::Vec3 MaximumRotation;
    bool Spawning = true;
    bool OnlySpawnWhileGameInProgress = true;
    float InitialDelay = 0;            // seconds after creation before the first spawn
    eng::Handle<MultipleObjectPooler> _objectPooler;
    float _startTime = 0;

    template <class V>
    void Fields(V& v) {
        v("MinimumSize", MinimumSize);
        v("MaximumSize", MaximumSize);
        v("PreserveRatio", PreserveRatio);
        v("MinimumRotation", MinimumRotation);
        v("MaximumRotation", MaximumRotation);
        v("Spawning", Spawning);
        v("OnlySpawnWhileGameInProgress", OnlySpawnWhileGameInProgress);
        v("InitialDelay", InitialDelay);
    }

    /// A segment switched on at `position`, or null when spawning is off, too early, outside the
    /// running statuses or no segment is free. Throws a content error for a copy without a
    /// PoolableObject.
    /// Now: the spawn-complete notification goes out at once; Later: the caller raises it once it
    /// has placed the segment. First: the run's first segment (the pooler's start piece).
    enum class Activation : bool { Later = false, Now = true };
    enum class Order : bool { Next = false, First = true };
    eng::Node* Spawn(const eng::Vec3& position, Activation triggerObjectActivation, Order first);

    void Awake() override;

protected:
    /// RUN_START, RUN or RUN_END: the statuses in which the ground is laid.
    static bool GameInProgress();
    /// Fails hard: a segment template must carry the pooled-object part.
    [[noreturn]] void FailNoPoolable(const eng::Node& copy) const;
    /// Raises the spawn-complete notification and reactivates the direct children that ask for it.
    static void CompleteSpawn(eng::Node& copy);
    MultipleObjectPooler* Pooler();
};

}  // namespace kz
