#pragma once
// The run's 14 effect and item pools (EN_POOL_OBJ), made and warmed up on the run's first frame,
// and the way copies that switch themselves off go back under the pools' root.
//
// The run manager owns the one RunPools of a run; the girl, the coins and items laid on the
// ground and the effects reach it through Current(). Outside the run screen there is none.
#include <array>
#include <string>

#include "common/EN_POOL_OBJ.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace eng {
class Node;
class World;
}  // namespace eng

namespace kz {

class PoolScript;

class RunPools {
public:
    RunPools() = default;
    ~RunPools();
    RunPools(const RunPools&) = delete;
    RunPools& operator=(const RunPools&) = delete;

    /// The run's pools, or null outside the run screen.
    static RunPools* Current() { return current_; }
    /// Makes these the run's pools; `owner` runs the parking routines, and its end ends them.
    void Open(eng::Component& owner);
    /// The readers see no pools any more (the run's screen is going).
    void Withdraw();

    /// Makes the 14 pools from their templates (sizes from kPoolSizes) and pre-takes their
    /// copies in the order of kPoolWarmUp, off screen to the left; each copy switches itself off
    /// and is free again. A missing template is a content error of `file` at `jsonPath`/index.
    void SetPoolData(eng::World& world, const std::array<eng::TemplateRef, kPoolObjCount>& templates,
                     const std::string& file, const std::string& jsonPath);

    PoolScript* Pool(EN_POOL_OBJ pool) const;

    /// A pooled object switched itself off: it goes back under the pools' root one frame later
    /// (an object cannot change parent in the frame it is switched off). `nowflg` is ignored.
    static void ReversPoolObj(eng::Node* node, bool nowflg);

    std::array<eng::Handle<PoolScript>, kPoolObjCount> PlayerPoolObj{};

private:
    eng::Handle<eng::Component> owner_;
    inline static RunPools* current_ = nullptr;
};

}  // namespace kz
