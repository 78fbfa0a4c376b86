// A pause that lands in the frames around a wave's start: whatever the source (the pause button,
// the back key, the window losing focus) and whichever frame it comes in, the run carries on
// after the resume and the wave's big enemies still come and fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EN_LV_KIND.h"
#include "common/EN_TEKI_STATUS.h"
#include "data/LevelCaps.h"
#include "engine/platform/Trace.h"
#include "tests/run/RunScreenKit.h"

namespace {

using kz::EN_GAME_STATUS;

enum class Source { PauseButton, BackKey, FocusLost };

struct Case {
    Source source;
    int wave;    // 0: the stage's first wave, 1: its second
    int offset;  // frames after the one in which the wave is armed
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    const char* source[] = {"PauseButton", "BackKey", "FocusLost"};
    const int o = info.param.offset;
    return std::string(source[static_cast<int>(info.param.source)]) + "Wave" + std::to_string(info.param.wave + 1) +
           (o < 0 ? "Before" : "After") + std::to_string(o < 0 ? -o : o);
}

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

class PauseAtWaveStart : public kz::test::RunScreen, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        RunScreen::SetUp();
        Lines().clear();
        eng::Trace::SetSink([](std::string_view line) { Lines().emplace_back(line); });
        eng::Trace::SetEnabled(true);
    }
    void TearDown() override {
        eng::Trace::SetEnabled(false);
        eng::Trace::SetSink(nullptr);
        RunScreen::TearDown();
    }
    // A run after the first (no tutorial story pausing it), the same every time, with every heart
    // bought so that the small enemies of the run-up do not end it first, on ground she crosses
    // without a jump.
    void Start() {
        StartRun([](kz::PlayerDataManagerScript& p) {
            p.GameData.TutorialSt = 1;
            (*p.GameData.LvData)[static_cast<size_t>(kz::EN_LV_KIND::HP)] = kz::MaxLevelOf(kz::EN_LV_KIND::HP);
        });
        OnlyGroundSheRunsOver();
    }
    // The frame of the trace line that starts with `event`, 0 if none yet.
    static uint64_t FrameOf(const std::string& event) {
        for (const auto& l : Lines())
            if (auto sp = l.find(' '); sp != std::string::npos && l.compare(sp + 1, event.size(), event) == 0)
                return std::stoull(l.substr(0, sp));
        return 0;
    }
    // A big enemy of stage 0's wave `wave` began to fight after frame `after` (its trace id is
    // 100 x the wave's place in its area + its place in the wave).
    static bool WaveFoughtAfter(int wave, uint64_t after) {
        const std::string fights = " status=" + std::to_string(static_cast<int>(kz::EN_TEKI_STATUS::BATTLE));
        for (const auto& l : Lines()) {
            const size_t id = l.find(" enemy id=");
            if (id == std::string::npos || l.find(fights) == std::string::npos) continue;
            if (std::stoull(l.substr(0, l.find(' '))) > after && std::stoi(l.substr(id + 10)) / 100 == wave) return true;
        }
        return false;
    }
    static std::string WaveEvent(int wave) { return "wave stage=0 wave=" + std::to_string(wave); }
};

TEST_P(PauseAtWaveStart, TheRunCarriesOnAndTheWaveIsFought) {
    const Case c = GetParam();
    // Where the wave is armed on this run (the same frame every time: same seed, same input).
    Start();
    ASSERT_TRUE(FramesUntil([&] { return FrameOf(WaveEvent(c.wave)) != 0; }, 6000));
    const uint64_t armed = FrameOf(WaveEvent(c.wave));
    TearDown();
    SetUp();

    const uint64_t at = armed + static_cast<uint64_t>(c.offset);
    const std::string f = std::to_string(at), later = std::to_string(at + 20), resume = std::to_string(at + 30);
    std::string script;
    switch (c.source) {
        case Source::PauseButton: script = f + " down 1084 46\n" + std::to_string(at + 1) + " up 1084 46\n"; break;
        case Source::BackKey: script = f + " key escape\n"; break;
        case Source::FocusLost: script = f + " focus-lost\n" + later + " focus-gained\n"; break;
    }
    script += resume + " key escape\n";  // the back key taps the pause dialog: the run resumes
    std::string error;
    ASSERT_TRUE(Host().PlayInput(script, error)) << error;
    Start();
    ASSERT_TRUE(FramesUntil([&] { return World().GetTime().FrameCount() > at + 2; }, 7000));
    ASSERT_EQ(Run()->Status(), EN_GAME_STATUS::PAUSE) << "the pause did not land";
    ASSERT_TRUE(FramesUntil([&] { return World().GetTime().FrameCount() > at + 32; }, 100));
    EXPECT_NE(Run()->Status(), EN_GAME_STATUS::PAUSE);
    EXPECT_FLOAT_EQ(World().GetTime().timeScale, 1);
    // The wave's big enemies come after its run-up and fight.
    EXPECT_TRUE(FramesUntil([&] { return WaveFoughtAfter(c.wave, at + 30); }, 1500))
        << "stuck in status " << static_cast<int>(Run()->Status());
}

std::vector<Case> Cases() {
    std::vector<Case> out;
    for (int offset : {-1, 0, 1, 2}) {
        // The pause button is under the opening fade when the first wave starts.
        out.push_back({Source::PauseButton, 1, offset});
        for (int wave : {0, 1}) {
            out.push_back({Source::BackKey, wave, offset});
            out.push_back({Source::FocusLost, wave, offset});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EverySourceAndFrame, PauseAtWaveStart, ::testing::ValuesIn(Cases()), Name);

}  // namespace
