#pragma once
// The game's text tables, one of the managers that live as long as the application: the 35
// episodes' lines (four tables of ten stories by 100 lines), their titles, which story a number
// of cleared stages leads to, and the five picture pages of the tutorial. The tables belong to the
// class and are filled once from content/story/StoryText.json; the first copy met survives screen
// changes, a later copy destroys itself.
#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace eng {
class Resources;
}

namespace kz {

class GTextDataScript : public eng::Component {
public:
    static constexpr int kStoryCount = 35;   // 0-34; 35 marks "after the last episode"
    static constexpr int kLineCount = 100;   // columns of a story row; lines 0-98 are read
    static constexpr int kPageCount = 5;
    static constexpr const char* kFile = "story/StoryText.json";

    using StoryTable = std::array<std::array<std::string, kLineCount>, 10>;
    static StoryTable Story_Text, Story_Text2, Story_Text3, Story_Text4;
    static std::array<std::string, kStoryCount> StoryTitle;
    static std::array<int, 97> ClearNoToStoryNo;
    /// The stories that end with picture pages; entry i selects row i of TutoStoryNo.
    static constexpr std::array<int, 3> TutoStoryStageNo{0, 2, -1};
    /// Picture pages shown in order after the story's last line; -1 ends a row.
    static constexpr std::array<std::array<int, 4>, 3> TutoStoryNo{{{0, 1, 2, -1}, {3, 4, -1, -1}, {-1, -1, -1, -1}}};
    static std::array<std::string, kPageCount> TutoTitleString, TutoSetumeiString, TutoSpriteName;

    static GTextDataScript* Instance();
    /// Line `line` of story `story`; empty past the story's end or outside the tables.
    static const std::string& GetStory_Text(int story, int line);
    /// How many lines story `story` has (the first empty entry ends it).
    static int LineCountOf(int story);
    /// The row of TutoStoryNo for `story`, or -1 when it has no picture pages.
    static int TutoRowOf(int story);

    /// Fills every table from the text file once (later calls do nothing). A malformed file is a
    /// content error naming the file and the JSON path.
    static void EnsureLoaded(const eng::Resources& res);
    /// Fills every table from `j`, read from `file` (named in errors).
    static void Fill(const nlohmann::json& j, const std::string& file);

    void Awake() override;
    void OnDestroy() override;

private:
    static bool& Loaded();
    bool duplicate_ = false;
};

}  // namespace kz
