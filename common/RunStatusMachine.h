#pragma once
// The run's status machine: the rule for changing the status, and the pause that holds it.
//
// A pause remembers the status it interrupted and only Resume leaves it. A change requested while
// paused (a wave arming in the frame the player pressed pause) is kept and applied by Resume, so
// it cannot be lost and the run cannot be left waiting for a status that never comes. The end of
// the run is the exception: a game over takes effect at once, pause or not.
//
// Opening a machine makes it the run's published status (RunStatus); withdrawing or destroying
// it ends the run for the readers. A machine that is never opened (the run manager's copy in a
// parsed template, made on the loading thread) publishes nothing.
#include <cstdint>

#include "common/RunStatus.h"

namespace kz {

class RunStatusMachine {
public:
    RunStatusMachine() = default;
    ~RunStatusMachine();
    RunStatusMachine(const RunStatusMachine&) = delete;
    RunStatusMachine& operator=(const RunStatusMachine&) = delete;

    EN_GAME_STATUS Status() const { return status_; }
    /// The readers see this run from now on (its screen has been made).
    void Open();
    /// The readers see no run any more (its screen is going).
    void Withdraw();
    /// This machine's run is the one the readers see.
    bool Current() const;

    /// Changes the status if the rule allows it (see IsTransitionAccepted); while paused the
    /// change waits for Resume. Returns whether the change was taken (now or for later).
    bool Set(EN_GAME_STATUS st);
    /// Enters PAUSE, remembering the status to come back to. False if already paused or over.
    bool Pause();
    /// Leaves PAUSE for the remembered status (or the change requested meanwhile).
    bool Resume();
    bool Paused() const { return status_ == EN_GAME_STATUS::PAUSE; }
    /// The status Resume will restore.
    EN_GAME_STATUS StatusAfterPause() const { return afterPause_; }

private:
    void Change(EN_GAME_STATUS st);

    EN_GAME_STATUS status_ = EN_GAME_STATUS::INIT;
    EN_GAME_STATUS afterPause_ = EN_GAME_STATUS::INIT;
    uint32_t serial_ = 0;
};

}  // namespace kz
