// The story's text: typing a line step by step, the text tables and their file, and every line
// of the story and of the picture pages fitting the dialog's label.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/GTextDataScript.h"
#include "screens/StageStartStoryScript.h"
#include "screens/StoryTutoImageScript.h"
#include "screens/StoryTyping.h"
#include "screens/YomikaesiStoryScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

// What the label shows after each step, until the line is complete.
std::vector<std::string> Steps(std::string_view line) {
    StoryTyping t;
    t.Begin(line);
    std::vector<std::string> shown;
    for (int i = 0; i < 200 && !t.Done(); ++i)
        if (t.Advance(StoryTyping::kStep) || !t.Shown.empty()) shown.push_back(t.Shown);
    return shown;
}

TEST(StoryTyping, RevealsOneCodeUnitOrOneWholeTagPerStepWithTheRestLaidOutTransparent) {
    struct Case {
        const char* line;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // A tag pair around two characters: the opening tag, each character, the closing tag.
        {"<b>ab</b>",
         {"<alpha=#FF><b><alpha=#00>ab</b><alpha=#00>", "<alpha=#FF><b>a<alpha=#00>b</b><alpha=#00>",
          "<alpha=#FF><b>ab<alpha=#00></b><alpha=#00>", "<alpha=#FF><b>ab</b>"}},
        // Full-width characters are one code unit each; a tag in the hidden part stays transparent.
        {"あ<color=#FF0000>い</color>",
         {"<alpha=#FF>あ<alpha=#00><color=#FF0000><alpha=#00>い</color><alpha=#00>",
          "<alpha=#FF>あ<color=#FF0000><alpha=#00>い</color><alpha=#00>", "<alpha=#FF>あ<color=#FF0000>い<alpha=#00></color><alpha=#00>",
          "<alpha=#FF>あ<color=#FF0000>い</color>"}},
        // A '<' that never closes takes the rest of the line in one step.
        {"a<b", {"<alpha=#FF>a<alpha=#00><b", "<alpha=#FF>a<b"}},
        // A character outside the basic plane is two code units: it shows on the second.
        {"x😀", {"<alpha=#FF>x<alpha=#00>😀", "<alpha=#FF>x<alpha=#00>😀", "<alpha=#FF>x😀"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Steps(c.line), c.shown) << c.line;
}

TEST(StoryTyping, StepsEveryFiftiethOfASecondAtMostOncePerFrameAndCountsUtf16) {
    StoryTyping t;
    t.Begin("<b>あ😀</b>");
    EXPECT_EQ(t.FinishMojiNum, 3 + 1 + 2 + 4);
    EXPECT_FALSE(t.Advance(0.03f));
    EXPECT_EQ(t.TypeMojiCt, 0);
    t.Advance(0.03f);
    EXPECT_EQ(t.TypeMojiCt, 3);  // the tag at once
    t.Advance(1.0f);             // a long frame still reveals one step
    EXPECT_EQ(t.TypeMojiCt, 4);
    t.Complete();
    EXPECT_TRUE(t.Done());
    EXPECT_EQ(t.TypeMojiCt, t.FinishMojiNum);
    EXPECT_EQ(t.Shown, "<b>あ😀</b>");
}

nlohmann::json MinimalText() {
    nlohmann::json j;
    for (int s = 0; s < GTextDataScript::kStoryCount; ++s) j["stories"].push_back({{"no", s}, {"title", "t"}, {"lines", {"l"}}});
    for (int p = 0; p < GTextDataScript::kPageCount; ++p) j["tutorial_pages"].push_back({{"title", "t"}, {"sprite", "s"}, {"text", "x"}});
    return j;
}

TEST(GTextData, ABadTextFileNamesTheFileAndThePathAndLeavesTheTablesAsTheyWere) {
    GTextDataScript::Fill(MinimalText(), "StoryText.json");
    ASSERT_EQ(GTextDataScript::GetStory_Text(0, 0), "l");
    struct Case {
        std::function<void(nlohmann::json&)> spoil;
        std::string path;
    };
    const Case cases[] = {
        {[](nlohmann::json& j) { j.erase("stories"); }, "$"},
        {[](nlohmann::json& j) { j["stories"][3]["no"] = 35; }, "$.stories[3].no"},
        {[](nlohmann::json& j) { j["stories"][3]["no"] = 4; }, "$.stories[4].no"},
        {[](nlohmann::json& j) { j["stories"][5]["lines"][0] = 7; }, "$.stories[5].lines[0]"},
        {[](nlohmann::json& j) { j["stories"][5]["lines"] = {"a", "", "b"}; }, "$.stories[5].lines[1]"},
        {[](nlohmann::json& j) { j["stories"][6]["lines"] = nlohmann::json::array(); }, "$.stories[6].lines"},
        {[](nlohmann::json& j) { j["stories"].erase(j["stories"].begin() + 9); }, "$.stories"},
        {[](nlohmann::json& j) { j["stories"][1].erase("title"); }, "$.stories[1]"},
        {[](nlohmann::json& j) { j["tutorial_pages"].erase(0); }, "$.tutorial_pages"},
        {[](nlohmann::json& j) { j["tutorial_pages"][2]["sprite"] = 1; }, "$.tutorial_pages[2].sprite"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = MinimalText();
        j["stories"][0]["lines"] = {"changed"};
        c.spoil(j);
        try {
            GTextDataScript::Fill(j, "StoryText.json");
            ADD_FAILURE() << "accepted a file bad at " << c.path;
        } catch (const eng::ContentError& e) {
            EXPECT_EQ(e.File(), "StoryText.json");
            EXPECT_EQ(e.JsonPath(), c.path) << e.what();
        }
        EXPECT_EQ(GTextDataScript::GetStory_Text(0, 0), "l") << c.path;
    }
    // The game's own text again, for the tests that follow.
    std::ifstream file(std::string(KZ_SOURCE_CONTENT_DIR) + "/" + GTextDataScript::kFile);
    GTextDataScript::Fill(nlohmann::json::parse(file), GTextDataScript::kFile);
}

class StoryTextFile : public test::ScreenGame {
protected:
    void SetUp() override {
        Open();
        GTextDataScript::Fill(World().GetResources().ReadJson(GTextDataScript::kFile), GTextDataScript::kFile);
    }
};

TEST_F(StoryTextFile, TablesFollowTheStoryNumbers) {
    // Stories 10-19 in the second table, 30-34 in the fourth; lines past a story's end are empty.
    EXPECT_EQ(&GTextDataScript::GetStory_Text(12, 0), &GTextDataScript::Story_Text2[2][0]);
    EXPECT_EQ(&GTextDataScript::GetStory_Text(34, 1), &GTextDataScript::Story_Text4[4][1]);
    EXPECT_EQ(GTextDataScript::GetStory_Text(35, 0), "");
    EXPECT_EQ(GTextDataScript::GetStory_Text(3, 99), "");
    EXPECT_EQ(GTextDataScript::GetStory_Text(1, 11), "チュートリアル\n- 強化について -");
    EXPECT_EQ(GTextDataScript::GetStory_Text(1, 18), "[リスタート]を押すと、バトルを開始できます。");
    EXPECT_EQ(GTextDataScript::LineCountOf(2), 1);
    EXPECT_EQ(GTextDataScript::StoryTitle[2], "");
    EXPECT_EQ(GTextDataScript::StoryTitle[0].rfind("\u3000１話   ", 0), 0u);
    EXPECT_EQ(GTextDataScript::StoryTitle[34].rfind("最終話   ", 0), 0u);
    // Every three stages cleared lead to the next story; 96 is the end marker.
    for (const auto [count, story] : {std::pair{0, 3}, {2, 3}, {3, 4}, {5, 4}, {93, 34}, {95, 34}, {96, 35}})
        EXPECT_EQ(GTextDataScript::ClearNoToStoryNo[static_cast<size_t>(count)], story) << count;
    for (const auto [story, row] : {std::pair{0, 0}, {2, 1}, {1, -1}, {5, -1}}) EXPECT_EQ(GTextDataScript::TutoRowOf(story), row) << story;
}

TEST_F(StoryTextFile, EverySpokenLineHasTheSpeakersHeaderAndOnlyKnownMarkup) {
    // The header: size, line height, the speaker's colour, bold, an ideographic space, the name and
    // two line feeds, closed in reverse; then the words in 「」, each further row after "\n　".
    const std::regex header("<size=28><line-height=15><color=#([0-9A-Fa-f]{6})><b>\u3000[^<>\n]+\n\n</b></color></line-height></size>「");
    const std::regex tag("<[^>]*>");
    const std::regex known("</?b>|</?color(=#[0-9A-Fa-f]{6})?>|</?size(=[0-9]+)?>|</?line-height(=[0-9]+)?>");
    for (int s = 0; s < GTextDataScript::kStoryCount; ++s) {
        for (int k = 0; k < GTextDataScript::LineCountOf(s); ++k) {
            const std::string& line = GTextDataScript::GetStory_Text(s, k);
            const std::string where = "story " + std::to_string(s) + " line " + std::to_string(k);
            for (auto it = std::sregex_iterator(line.begin(), line.end(), tag); it != std::sregex_iterator(); ++it)
                EXPECT_TRUE(std::regex_match(it->str(), known)) << where << ": " << it->str();
            const bool tutorial = s == 2 || (s == 1 && k >= 11);
            std::smatch m;
            if (tutorial) {
                EXPECT_EQ(line.find('<'), std::string::npos) << where;
                continue;
            }
            ASSERT_TRUE(std::regex_search(line, m, header, std::regex_constants::match_continuous)) << where;
            std::string colour = m[1].str();
            for (char& c : colour) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const bool lastTable = s >= 30;
            EXPECT_TRUE(colour == "43a9ff" || colour == "ff0000" || colour == "b9b9b9" || (lastTable && colour == "00ff00")) << where << ": " << colour;
            const std::string words = m.suffix().str();
            EXPECT_EQ(words.rfind("」"), words.size() - std::string("」").size()) << where;
            for (size_t at = words.find('\n'); at != std::string::npos; at = words.find('\n', at + 1))
                EXPECT_EQ(words.compare(at + 1, 3, "\u3000"), 0) << where << ": a row that does not start with an ideographic space";
        }
    }
}

// Lays `text` out in `label` and reports how far it reaches past the label's rect.
std::string Overflow(eng::Label& label, const std::string& text) {
    label.SetText(text);
    const eng::Vec2 size = label.PreferredSize();
    const eng::RectF rect = label.GetComponent<eng::RectTransform>()->Rect();
    if (size.x <= rect.w + 0.5f && size.y <= rect.h + 0.5f) return "";
    return std::to_string(size.x) + "x" + std::to_string(size.y) + " in " + std::to_string(rect.w) + "x" + std::to_string(rect.h);
}

TEST_F(StoryTextFile, EveryLineAndEveryPictureTextFitsItsLabel) {
    host->Start("TitleScene");
    host->Frames(2);
    auto& res = World().GetResources();
    eng::Node& dialog = World().Instantiate(*res.Load<eng::Template>("Dialogs/StoryDialog"), World().Find("DialogCanvas"));
    eng::Node& reading = World().Instantiate(*res.Load<eng::Template>("Dialogs/StoryRead"), World().Find("DialogCanvas"));
    // The longest a spoken line may be: the speaker's header and three rows of 25 full-width characters.
    std::string wide;
    for (int i = 0; i < 25; ++i) wide += "あ";
    const std::string longest = "<size=28><line-height=15><color=#43a9ff><b>\u3000名前\n\n</b></color></line-height></size>「" + wide +
                                "\n\u3000" + wide + "\n\u3000" + wide + "」";
    for (eng::Label* text : {dialog.GetComponent<StageStartStoryScript>()->TextMesh.Get(), reading.GetComponent<YomikaesiStoryScript>()->TextMesh.Get()}) {
        const std::string label = text->GetNode().Parent()->Name();
        EXPECT_EQ(Overflow(*text, longest), "") << label;
        // ... and the check sees a row that is too long.
        EXPECT_NE(Overflow(*text, "「" + wide + "あああああ」"), "") << label;
        for (int s = 0; s < GTextDataScript::kStoryCount; ++s)
            for (int k = 0; k < GTextDataScript::LineCountOf(s); ++k)
                EXPECT_EQ(Overflow(*text, GTextDataScript::GetStory_Text(s, k)), "") << label << ": story " << s << " line " << k;
    }
    eng::Node& page = World().Instantiate(*res.Load<eng::Template>("Dialogs/StoryTutoImage"), World().Find("DialogCanvas"));
    auto* picture = page.GetComponent<StoryTutoImageScript>();
    for (int p = 0; p < GTextDataScript::kPageCount; ++p) {
        EXPECT_EQ(Overflow(*picture->SetumeiLabel, GTextDataScript::TutoSetumeiString[static_cast<size_t>(p)]), "") << "page " << p;
        EXPECT_EQ(Overflow(*picture->TitleLabel, GTextDataScript::TutoTitleString[static_cast<size_t>(p)]), "") << "page " << p;
    }
}

}  // namespace
}  // namespace kz
