#pragma once
// The wave table, the data resource "WaveData" (content/tables/WaveData.json, written by
// tools/tables/make_tables.py): the balance values of every wave, two rows per stage number. The
// row of wave w of stage s is 2 × s + w.
//
// Loading refuses (content error with file and JSON path) a table that leaves a column out or
// does not hold exactly one row per wave of the 99 stage numbers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Resources;
}

namespace kz {

struct Entity_WaveData {
    static constexpr int kStageNumbers = 99;
    static constexpr int kWavesPerStage = 2;

    struct Param {
        std::string WaveNo;       // label; not read by the game
        int64_t RunScore = 0;     // points per second of running
        int64_t CoinScore = 0;    // base points of a coin
        int StageLuck = 0;        // luck level the wave expects
        double TekiHp = 0;        // base health mantissa of the wave's enemies
        int TekiHpKeisuu = 0;     // its power-of-ten exponent
        int64_t TekiExp = 0;      // base points for defeating one of its enemies

        template <class V>
        void Fields(V& v) {
            v("WaveNo", WaveNo);
            v("RunScore", RunScore);
            v("CoinScore", CoinScore);
            v("StageLuck", StageLuck);
            v("TekiHp", TekiHp);
            v("TekiHpKeisuu", TekiHpKeisuu);
            v("TekiExp", TekiExp);
        }
    };

    std::string generatedBy;
    std::string model;
    std::vector<Param> param;

    template <class V>
    void Fields(V& v) {
        v("generatedBy", generatedBy);
        v("model", model);
        v("param", param);
    }

    static std::shared_ptr<Entity_WaveData> LoadResource(eng::Resources& res, const std::string& name);
};

}  // namespace kz
