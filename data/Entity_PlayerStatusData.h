#pragma once
// The player status table, the data resource "PlayerStatusData" (content/tables/
// PlayerStatusData.json, written by tools/tables/make_tables.py). Row L holds what level L means
// for every bought parameter at once, and the price of the step from L to L + 1; a price of -1
// marks a parameter's highest level.
//
// Loading refuses (content error with file and JSON path) a table that leaves a column out, has
// fewer rows than the highest reachable level needs, or lacks the -1 at a parameter's cap: the
// game indexes rows by saved levels and stops selling a parameter only at that -1.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/EN_LV_KIND.h"

namespace eng {
class Resources;
}

namespace kz {

struct Entity_PlayerStatusData {
    struct Param {
        std::string Level;            // label; not read by the game
        double AtkNum = 0;            // attack mantissa at ATK level L
        int AtkKeisuu = 0;            // attack power-of-ten exponent
        int64_t AtkPoint = 0;         // price of ATK L -> L + 1
        double FirstAtkNum = 0;       // first-hit multiplier at FIRST_ATK level L
        int64_t FirstAtkPoint = 0;
        double RenzokuAtkNum = 0;     // follow-up multiplier at RENZOKU_ATK level L
        int64_t RenzokuAtkPoint = 0;
        int64_t JumpNumPoint = 0;
        int64_t HpNumPoint = 0;
        int64_t LuckPoint = 0;

        template <class V>
        void Fields(V& v) {
            v("Level", Level);
            v("AtkNum", AtkNum);
            v("AtkKeisuu", AtkKeisuu);
            v("AtkPoint", AtkPoint);
            v("FirstAtkNum", FirstAtkNum);
            v("FirstAtkPoint", FirstAtkPoint);
            v("RenzokuAtkNum", RenzokuAtkNum);
            v("RenzokuAtkPoint", RenzokuAtkPoint);
            v("JumpNumPoint", JumpNumPoint);
            v("HpNumPoint", HpNumPoint);
            v("LuckPoint", LuckPoint);
        }
        /// The price column of `kind`.
        int64_t PriceOf(EN_LV_KIND kind) const;
    };

    std::string generatedBy;  // the tool that wrote the file
    std::string model;        // where its balance model is written down
    std::vector<Param> param;

    template <class V>
    void Fields(V& v) {
        v("generatedBy", generatedBy);
        v("model", model);
        v("param", param);
    }

    static std::shared_ptr<Entity_PlayerStatusData> LoadResource(eng::Resources& res, const std::string& name);
};

}  // namespace kz
