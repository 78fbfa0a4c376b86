/*
 * Applies a run's status changes and mirrors them into the snapshot that readers see. Set, Pause
 * and Resume decide whether a change may happen; those that take effect go through Change, which
 * stores the status and publishes it. The serial taken in Open tells a machine whether the
 * snapshot is still its own.
 */
#include "common/RunStatusMachine.h"

#include "engine/platform/Trace.h"

namespace kz {

const char* StatusName(EN_GAME_STATUS s) {
    switch (s) {
        case EN_GAME_STATUS::INIT: return "INIT";
        case EN_GAME_STATUS::BEFORE_RUN: return "BEFORE_RUN";
        case EN_GAME_STATUS::GROUND_OK: return "GROUND_OK";
        case EN_GAME_STATUS::RUN_START: return "RUN_START";
        case EN_GAME_STATUS::RUN: return "RUN";
        case EN_GAME_STATUS::RUN_END: return "RUN_END";
        case EN_GAME_STATUS::STAGE_CHANGE_INIT: return "STAGE_CHANGE_INIT";
        case EN_GAME_STATUS::STAGE_CHANGE: return "STAGE_CHANGE";
        case EN_GAME_STATUS::PAUSE: return "PAUSE";
        case EN_GAME_STATUS::GAMEOVER: return "GAMEOVER";
        case EN_GAME_STATUS::GAME_END: return "GAME_END";
    }
    return "?";
}

// The newest machine opened is the run's.
void RunStatusMachine::Open() {
    // Counting up first makes the first serial 1, so a machine never opened, still at 0, does not
    // match it.
    serial_ = ++RunStatus::serials_;
    RunStatus::snapshot_ = {.HasRun = true, .RunSerial = serial_, .Status = status_};
}

RunStatusMachine::~RunStatusMachine() { Withdraw(); }

bool RunStatusMachine::Current() const { return RunStatus::snapshot_.HasRun && RunStatus::snapshot_.RunSerial == serial_; }

void RunStatusMachine::Withdraw() {
    // An older screen may be destroyed after the next one has opened; its machine must not wipe
    // the newer run's snapshot.
    if (Current()) RunStatus::snapshot_ = {};
}

void RunStatusMachine::Change(EN_GAME_STATUS st) {
    if (st != status_) eng::Trace::Event("status", "from", StatusName(status_), "to", StatusName(st));
    status_ = st;
    if (Current()) RunStatus::snapshot_.Status = st;
}

bool RunStatusMachine::Set(EN_GAME_STATUS st) {
    if (!IsTransitionAccepted(status_, st)) return false;
    // A second request for PAUSE counts as taken but leaves afterPause_ alone; storing PAUSE there
    // would make Resume return to PAUSE.
    if (st == EN_GAME_STATUS::PAUSE) return Pause() || Paused();
    if (status_ == EN_GAME_STATUS::PAUSE && st != EN_GAME_STATUS::PAUSE && !IsRunOver(st)) {
        if (st != afterPause_) eng::Trace::Event("status_held", "to", StatusName(st));
        afterPause_ = st;  // applied by Resume
        return true;
    }
    Change(st);
    return true;
}

bool RunStatusMachine::Pause() {
    if (status_ == EN_GAME_STATUS::PAUSE || IsRunOver(status_)) return false;
    // Must be saved before Change overwrites status_.
    afterPause_ = status_;
    Change(EN_GAME_STATUS::PAUSE);
    return true;
}

bool RunStatusMachine::Resume() {
    if (status_ != EN_GAME_STATUS::PAUSE) return false;
    Change(afterPause_);
    return true;
}

}  // namespace kz
