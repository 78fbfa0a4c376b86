// The boss warning: when it is due (a wave never beaten before), its trace line is written and the
// boss music starts; otherwise neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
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
        kz::SoundManager& sound = world->CreateNode("Sound").AddComponent<kz::SoundManager>();
        StartManager([&](kz::PlayerDataManagerScript& p) { p.GameData.StageClearNo = c.stageClearNo; });
        sound.NowPlayBGM = kz::EN_BGM_KIND::BGM_BATTLE;
        run->StageNo = 0;  // the area's first stage, whatever area the save chose
        run->WarrningStart();
        EXPECT_EQ(Warnings(), c.warnings);
        EXPECT_EQ(sound.NowPlayBGM, c.warnings ? kz::EN_BGM_KIND::BGM_BOSS : kz::EN_BGM_KIND::BGM_BATTLE);
        TearDown();
        SetUp();
    }
}

}  // namespace
