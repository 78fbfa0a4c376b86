#pragma once

namespace kz {

// The player's parameters for one run, worked out from the bought levels (or
// fixed in a challenge) when the run is set up. The run manager keeps one copy
// as its PlayerData for the whole run.
struct ST_PlayerData {
    int HpNum = 0;            // hearts at the start of the run, and the most she can hold
    int JumpCt = 0;           // jumps available from the ground
    double Atk = 0;           // attack mantissa of every strike
    int AtkKeisuu = 0;        // attack power-of-ten exponent
    double FirstAtk = 0;      // damage multiplier of a strike that is an enemy's first hit
    double RenzokuAtk = 0;    // damage multiplier of the hits that follow
    int LuckLv = 0;           // luck level
    float ItemTime = 0;       // seconds the range-up and attack-speed-up items last
    float MaxAtkGage = 0;     // attack gauge capacity; a first strike needs it full
    float AtkGage1SUp = 0;    // attack gauge gained per second
};

}  // namespace kz
