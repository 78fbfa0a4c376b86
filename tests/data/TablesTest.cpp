/*
 * Loads the game's player-status and wave tables through a world's resources and checks their
 * shape: row counts, prices up to each cap, and numbers kept as a mantissa with a power of ten.
 * The parameterised cases and the last test go the other way: they load deliberately wrong tables
 * and expect an eng::ContentError whose JSON path points at the offending spot. Tests on the real
 * content get their world from the fixture; the failing loads build their own worlds on another
 * content root.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/Entity_PlayerStatusData.h"
#include "data/Entity_WaveData.h"
#include "data/LevelCaps.h"
#include "engine/core/ContentError.h"
#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

// The game's own tables, as the player-data manager loads them.
class Tables : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the world has to stay above the two tables it
    // loads.
    std::unique_ptr<eng::World> world = test::MakeGameWorld();
    std::shared_ptr<const Entity_PlayerStatusData> status =
        world->GetResources().Load<Entity_PlayerStatusData>("PlayerStatusData");
    std::shared_ptr<const Entity_WaveData> waves = world->GetResources().Load<Entity_WaveData>("WaveData");
};

TEST_F(Tables, StatusTableHasARowPerLevelAndMinusOneExactlyAtEachCap) {
    ASSERT_EQ(status->param.size(), 1000u);
    EXPECT_EQ(status->generatedBy, "tools/tables/make_tables.py");
    for (int k = 0; k < kLevelKindCount; ++k) {
        const auto kind = static_cast<EN_LV_KIND>(k);
        const int cap = kMaxLvNum[static_cast<size_t>(k)];
        SCOPED_TRACE(k);
        int64_t previous = 0;
        // Row lv holds the price at level lv, so a cap of 4 means prices in rows 0 to 3 and -1 in
        // row 4. Equal neighbouring prices pass; a falling one does not.
        for (int lv = 0; lv < cap; ++lv) {
            const int64_t cost = status->param[static_cast<size_t>(lv)].PriceOf(kind);
            ASSERT_GT(cost, 0) << "level " << lv;
            ASSERT_GE(cost, previous) << "level " << lv;
            previous = cost;
        }
        EXPECT_EQ(status->param[static_cast<size_t>(cap)].PriceOf(kind), -1);
    }
}

TEST_F(Tables, AttackRisesEveryLevelFarBeyondExactDoubles) {
    double previous = -1;
    for (const auto& row : status->param) {
        ASSERT_GE(row.AtkNum, 1.0) << row.Level;  // normalised mantissas
        ASSERT_LT(row.AtkNum, 10.0) << row.Level;
        // The value is AtkNum times 10 to the AtkKeisuu, so comparing logarithms orders the rows
        // without building the huge numbers: 1.2 with power 40 gives about 40.08.
        const double log10Atk = std::log10(row.AtkNum) + row.AtkKeisuu;
        ASSERT_GT(log10Atk, previous) << row.Level;
        previous = log10Atk;
        EXPECT_GE(row.FirstAtkNum, 1.0);
        EXPECT_GE(row.RenzokuAtkNum, 1.0);
    }
    EXPECT_GT(status->param.back().AtkKeisuu, 2 * 16);  // 2^53 is below 10^16
}

TEST_F(Tables, WaveTableHasTwoWavesForEveryStageNumber) {
    ASSERT_EQ(waves->param.size(), 2u * 99u);
    EXPECT_EQ(waves->generatedBy, "tools/tables/make_tables.py");
    // Despite the name this is a running maximum: the rows need not rise, and one row above 10^16
    // is enough for the last check.
    double previousHp = 0;
    for (const auto& row : waves->param) {
        SCOPED_TRACE(row.WaveNo);
        EXPECT_GE(row.RunScore, 10);  // the run adds RunScore / 10 every 0.1 s
        EXPECT_GT(row.CoinScore, 0);
        EXPECT_GT(row.TekiExp, 0);
        EXPECT_GE(row.StageLuck, 1);
        EXPECT_GE(row.TekiHp, 1.0);
        EXPECT_LT(row.TekiHp, 10.0);
        previousHp = std::max(previousHp, std::log10(row.TekiHp) + row.TekiHpKeisuu);
    }
    EXPECT_GT(previousHp, 16);
}

// Broken tables stop the game with the file and the JSON path.
struct BadTable {
    // Both the table's file stem and the test's name suffix, so only letters, digits and
    // underscores fit.
    const char* name;
    bool status;  // the status table, or the wave table
    const char* path;
};

class TablesBad : public ::testing::TestWithParam<BadTable> {};

TEST_P(TablesBad, AreContentErrors) {
    eng::World world(test::DataRegistry(),
                     {.contentRoot = std::string(KZ_TEST_FIXTURES_DIR) + "/data/content", .seed = 1});
    try {
        if (GetParam().status) world.GetResources().Load<Entity_PlayerStatusData>(GetParam().name);
        else world.GetResources().Load<Entity_WaveData>(GetParam().name);
        FAIL() << "loaded";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(e.File().find(std::string("tables/") + GetParam().name + ".json"), std::string::npos) << e.what();
        EXPECT_EQ(e.JsonPath(), GetParam().path) << e.what();
    }
}

// The path is as deep as the fault allows: a wrong value or unknown column names the column, a
// missing column its row, a wrong row count the whole array.
INSTANTIATE_TEST_SUITE_P(Files, TablesBad,
                         ::testing::Values(BadTable{"WrongType", true, "$.param[1].AtkPoint"},
                                           BadTable{"MissingColumn", true, "$.param[0]"},
                                           BadTable{"UnknownColumn", false, "$.param[0].Extra"},
                                           BadTable{"FewWaves", false, "$.param"},
                                           BadTable{"FewLevels", true, "$.param"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TablesCaps, AStatusTableWithoutTheMinusOneAtACapIsRefused) {
    // The game's table with one cap price changed: the hearts could be bought past their cap.
    nlohmann::json j = nlohmann::json::parse(std::ifstream(std::string(KZ_SOURCE_CONTENT_DIR) + "/tables/PlayerStatusData.json"));
    j["param"][4]["HpNumPoint"] = 5000;
    // Declared before the world, so the folder is deleted only after the world is gone.
    test::DataFolder content;
    std::filesystem::create_directory(content.Path() / "tables");
    content.WriteText("tables/PlayerStatusData.json", j.dump());
    eng::World world(test::DataRegistry(), {.contentRoot = content.Path().string(), .seed = 1});
    try {
        world.GetResources().Load<Entity_PlayerStatusData>("PlayerStatusData");
        FAIL() << "loaded";
    } catch (const eng::ContentError& e) {
        EXPECT_EQ(e.JsonPath(), "$.param[4].HpNumPoint") << e.what();
    }
}

}  // namespace
}  // namespace kz
