#pragma once

namespace kz {

// The six player parameters that are bought as levels with points; the value
// indexes the saved LvData and the level caps MaxLvNum.
enum class EN_LV_KIND : int {
    ATK = 0,
    FIRST_ATK = 1,
    RENZOKU_ATK = 2,
    HP = 3,
    JUMP = 4,
    LUCK = 5,
    PARA_NUM = 6,  // the count, not a parameter
};

}  // namespace kz
