#pragma once
// What the run's status allows, and a read-only view of the current run for those who only look.
//
// The run manager owns the one RunStatusMachine of a run and is the only writer of the view;
// every other part of the run that merely reads (the scrolling world, the spawners, the bot, the
// benches) includes this header and needs nothing else of the manager.
#include <cstdint>

#include "common/EN_GAME_STATUS.h"
#include "engine/core/Object.h"

namespace eng {
class Node;
}

namespace kz {

/// The run proper: points count, the pause button works, hits and falls cost hearts.
constexpr bool IsRunning(EN_GAME_STATUS s) {
    return s == EN_GAME_STATUS::RUN_START || s == EN_GAME_STATUS::RUN || s == EN_GAME_STATUS::RUN_END;
}

/// The ground, the backgrounds and the scrolling objects move only in these statuses.
constexpr bool IsWorldMoving(EN_GAME_STATUS s) {
    return IsRunning(s) || s == EN_GAME_STATUS::STAGE_CHANGE_INIT || s == EN_GAME_STATUS::STAGE_CHANGE;
}

/// Touches reach the girl in the running statuses and while the stage fades out.
constexpr bool IsTouchForwarded(EN_GAME_STATUS s) { return IsRunning(s) || s == EN_GAME_STATUS::STAGE_CHANGE_INIT; }

/// Game over or the screen change after it: the run is finished.
constexpr bool IsRunOver(EN_GAME_STATUS s) { return s > EN_GAME_STATUS::PAUSE; }

/// Any change is accepted before the game over; after it, only the step to GAME_END.
constexpr bool IsTransitionAccepted(EN_GAME_STATUS from, EN_GAME_STATUS to) {
    return from < EN_GAME_STATUS::GAMEOVER || (from == EN_GAME_STATUS::GAMEOVER && to == EN_GAME_STATUS::GAME_END);
}

/// The status's name as the trace writes it ("RUN_START").
const char* StatusName(EN_GAME_STATUS s);

/// The current run as its manager last published it.
struct RunSnapshot {
    bool HasRun = false;
    uint32_t RunSerial = 0;  // a new number for every run screen
    EN_GAME_STATUS Status = EN_GAME_STATUS::INIT;
    int StageNo = 0;         // area index x 3 + stage within the area
    int AreaNaiStageNo = 0;  // stage within the area
    int CurrentHp = 0;
    uint64_t NowPoints = 0;
    int Kills = 0;           // enemies and stage enemies beaten in this run
    int Mikiri = 0;          // mikiri made in this run
    eng::Handle<eng::Node> Player;  // the girl's node, empty until she is made
};

class RunStatusMachine;
class RunGameManagerScript;

/// The current run's status and facts, read-only. Outside the run screen there is no run.
class RunStatus {
public:
    static const RunSnapshot& Snapshot() { return snapshot_; }
    static bool HasRun() { return snapshot_.HasRun; }
    /// INIT when there is no run.
    static EN_GAME_STATUS Get() { return snapshot_.Status; }

    /// With no run (other screens, tools) the world moves freely.
    static bool WorldMoves() { return !HasRun() || IsWorldMoving(Get()); }
    static bool Running() { return HasRun() && IsRunning(Get()); }
    static bool Over() { return HasRun() && IsRunOver(Get()); }
    static bool Is(EN_GAME_STATUS s) { return HasRun() && Get() == s; }

private:
    friend class RunStatusMachine;
    friend class RunGameManagerScript;
    inline static RunSnapshot snapshot_{};
    inline static uint32_t serials_ = 0;
};

}  // namespace kz
