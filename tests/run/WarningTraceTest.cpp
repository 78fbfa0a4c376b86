// The boss warning's trace line: written when the warning is due, not otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Trace.h"
#include "tests/kit/BareRun.h"

namespace {

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

class WarningTrace : public test::BareRun {
protected:
    void SetUp() override {
        Lines().clear();
        eng::Trace::SetSink([](std::string_view line) { Lines().emplace_back(line); });
        eng::Trace::SetEnabled(true);
    }
    void TearDown() override {
        eng::Trace::SetEnabled(false);
        eng::Trace::SetSink(nullptr);
        BareRun::TearDown();
    }
    static int Warnings() {
        int n = 0;
        for (const auto& l : Lines()) n += l.ends_with(" warning");
        return n;
    }
};

TEST_F(WarningTrace, IsWrittenOnlyWhenTheWarningIsDue) {
    struct Case {
        int stageClearNo;
        int warnings;
    };
    for (const Case& c : {Case{0, 1}, Case{5, 0}}) {
        SCOPED_TRACE(c.stageClearNo);
        Lines().clear();
        OpenRun({.mode = Mode::WithManager});
        StartManager([&](kz::PlayerDataManagerScript& p) { p.GameData.StageClearNo = c.stageClearNo; });
        run->StageNo = 0;  // the area's first stage, whatever area the save chose
        run->WarrningStart();
        EXPECT_EQ(Warnings(), c.warnings);
        TearDown();
        SetUp();
    }
}

}  // namespace
