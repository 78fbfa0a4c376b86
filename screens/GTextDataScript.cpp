/*
 * Loads story and tutorial texts from one JSON file into static tables and answers lookups by
 * story and line. Awake registers the first instance and calls EnsureLoaded, which runs Fill until
 * it has succeeded once. Fill checks the whole input into a temporary copy and only then moves it
 * into the tables. GetStory_Text is the bounds-checked way to a line, and LineCountOf builds on
 * it.
 */
#include "screens/GTextDataScript.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace kz {

GTextDataScript::StoryTable GTextDataScript::Story_Text, GTextDataScript::Story_Text2, GTextDataScript::Story_Text3,
    GTextDataScript::Story_Text4;
std::array<std::string, GTextDataScript::kStoryCount> GTextDataScript::StoryTitle;
// The index is the number of cleared stages, and every three move the story on by one, starting at
// 3: 0 to 2 give 3, 95 gives 3 + 31 = 34, and 96 gives 35. That last value is one past the story
// tables, so check it before using it as an index.
std::array<int, 97> GTextDataScript::ClearNoToStoryNo = [] {
    std::array<int, 97> t{};
    for (int i = 0; i < 97; ++i) t[static_cast<size_t>(i)] = 3 + i / 3;
    return t;
}();
std::array<std::string, GTextDataScript::kPageCount> GTextDataScript::TutoTitleString, GTextDataScript::TutoSetumeiString,
    GTextDataScript::TutoSpriteName;

namespace {

// A function-local static is built on first use, so it does not depend on the initialization order
// of other files.
eng::Handle<GTextDataScript>& Shared() {
    static eng::Handle<GTextDataScript> h;
    return h;
}

// The file read whole before any table changes, so a bad file leaves the tables as they were.
struct ReadText {
    // The first index is story / 10 and the second story % 10, matching TableOf: story 27 sits in
    // stories[2][7] and ends up in Story_Text3[7].
    std::array<GTextDataScript::StoryTable, 4> stories;
    std::array<std::string, GTextDataScript::kStoryCount> titles;
    std::array<std::string, GTextDataScript::kPageCount> pageTitles, pageSprites, pageTexts;
};

// Does no range check of its own: the caller must already have limited story to 0 to 34.
GTextDataScript::StoryTable& TableOf(int story) {
    if (story < 10) return GTextDataScript::Story_Text;
    if (story < 20) return GTextDataScript::Story_Text2;
    if (story < 30) return GTextDataScript::Story_Text3;
    return GTextDataScript::Story_Text4;
}

// The result refers into j, so it must not outlive it.
const nlohmann::json& Member(const nlohmann::json& j, const char* key, const std::string& file, const std::string& path) {
    const auto it = j.find(key);
    if (it == j.end()) throw eng::ContentError(file, path, std::string("missing \"") + key + "\"");
    return *it;
}

std::string StringAt(const nlohmann::json& j, const char* key, const std::string& file, const std::string& path) {
    const nlohmann::json& v = Member(j, key, file, path);
    if (!v.is_string()) throw eng::ContentError(file, path + "." + key, "expected a string");
    return v.get<std::string>();
}

}  // namespace

GTextDataScript* GTextDataScript::Instance() { return Shared().Get(); }

bool& GTextDataScript::Loaded() {
    static bool loaded = false;
    return loaded;
}

// Returns a reference, so a request outside the tables gets a static empty string rather than a
// dangling temporary.
const std::string& GTextDataScript::GetStory_Text(int story, int line) {
    static const std::string kNone;
    if (story < 0 || story >= kStoryCount || line < 0 || line >= kLineCount) return kNone;
    return TableOf(story)[static_cast<size_t>(story % 10)][static_cast<size_t>(line)];
}

// Stops at the first empty entry or at 99, the most lines Fill accepts. A story outside the tables
// reads as empty and gives 0.
int GTextDataScript::LineCountOf(int story) {
    int n = 0;
    while (n < kLineCount - 1 && !GetStory_Text(story, n).empty()) ++n;
    return n;
}

// Story 2 gives row 1 and story 5 gives -1. Passing -1 matches the last entry and gives row 2,
// which holds no pages.
int GTextDataScript::TutoRowOf(int story) {
    int row = -1;
    for (size_t i = 0; i < TutoStoryStageNo.size(); ++i)
        if (TutoStoryStageNo[i] == story) row = static_cast<int>(i);
    return row;
}

void GTextDataScript::Fill(const nlohmann::json& j, const std::string& file) {
    if (!j.is_object()) throw eng::ContentError(file, "$", "expected an object");
    const nlohmann::json& stories = Member(j, "stories", file, "$");
    if (!stories.is_array()) throw eng::ContentError(file, "$.stories", "expected a list of stories");
    // Kept on the heap because four tables of 10 by 100 are 4,000 string objects, a heavy load for
    // a stack frame.
    auto read = std::make_unique<ReadText>();
    // Catches a repeated story inside the loop and a missing one after it, so each number must
    // appear exactly once, in any order.
    std::array<bool, kStoryCount> seen{};
    for (size_t i = 0; i < stories.size(); ++i) {
        const std::string path = "$.stories[" + std::to_string(i) + "]";
        const nlohmann::json& s = stories[i];
        if (!s.is_object()) throw eng::ContentError(file, path, "expected a story object");
        const nlohmann::json& no = Member(s, "no", file, path);
        // The type is tested first, so a non-number is reported as a content error instead of the
        // JSON library's own exception from get.
        if (!no.is_number_integer() || no.get<int>() < 0 || no.get<int>() >= kStoryCount)
            throw eng::ContentError(file, path + ".no", "expected a story number from 0 to 34");
        const int story = no.get<int>();
        if (seen[static_cast<size_t>(story)]) throw eng::ContentError(file, path + ".no", "story " + std::to_string(story) + " given twice");
        seen[static_cast<size_t>(story)] = true;
        read->titles[static_cast<size_t>(story)] = StringAt(s, "title", file, path);
        const nlohmann::json& lines = Member(s, "lines", file, path);
        // At most 99 of the 100 columns are filled, which leaves column 99 empty as the end mark
        // even for the longest story.
        if (!lines.is_array() || lines.empty() || lines.size() > kLineCount - 1)
            throw eng::ContentError(file, path + ".lines", "expected a list of 1 to 99 lines");
        auto& row = read->stories[static_cast<size_t>(story / 10)][static_cast<size_t>(story % 10)];
        for (size_t k = 0; k < lines.size(); ++k) {
            const std::string lpath = path + ".lines[" + std::to_string(k) + "]";
            if (!lines[k].is_string()) throw eng::ContentError(file, lpath, "expected a string");
            // An empty line would end the story early: everything after it would never show.
            if (lines[k].get_ref<const std::string&>().empty()) throw eng::ContentError(file, lpath, "an empty line ends the story here");
            row[k] = lines[k].get<std::string>();
        }
    }
    for (int s = 0; s < kStoryCount; ++s)
        if (!seen[static_cast<size_t>(s)]) throw eng::ContentError(file, "$.stories", "story " + std::to_string(s) + " is missing");
    const nlohmann::json& pages = Member(j, "tutorial_pages", file, "$");
    if (!pages.is_array() || pages.size() != kPageCount) throw eng::ContentError(file, "$.tutorial_pages", "expected the 5 picture pages");
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string path = "$.tutorial_pages[" + std::to_string(i) + "]";
        if (!pages[i].is_object()) throw eng::ContentError(file, path, "expected a page object");
        read->pageTitles[i] = StringAt(pages[i], "title", file, path);
        read->pageSprites[i] = StringAt(pages[i], "sprite", file, path);
        read->pageTexts[i] = StringAt(pages[i], "text", file, path);
    }
    // Reached only after every check has passed. Whole tables are replaced, so a second Fill with
    // shorter stories leaves no old lines behind.
    Story_Text = std::move(read->stories[0]);
    Story_Text2 = std::move(read->stories[1]);
    Story_Text3 = std::move(read->stories[2]);
    Story_Text4 = std::move(read->stories[3]);
    StoryTitle = std::move(read->titles);
    TutoTitleString = std::move(read->pageTitles);
    TutoSpriteName = std::move(read->pageSprites);
    TutoSetumeiString = std::move(read->pageTexts);
}

void GTextDataScript::EnsureLoaded(const eng::Resources& res) {
    if (Loaded()) return;
    Fill(res.ReadJson(kFile), (res.Root() / kFile).string());
    // Set after Fill returns: if it throws, the flag stays false and a later call tries again.
    Loaded() = true;
}

void GTextDataScript::Awake() {
    // A later copy leaves before touching the shared handle, so Instance keeps returning the first
    // one.
    if (GTextDataScript* first = Instance(); first && first != this) {
        duplicate_ = true;
        GetWorld().Destroy(GetNode());
        return;
    }
    Shared() = this;
    GetWorld().DontDestroyOnLoad(GetNode());
    EnsureLoaded(GetWorld().GetResources());
}

void GTextDataScript::OnDestroy() {
    // Only the registered instance clears the handle; a duplicate's destruction must leave the
    // first one reachable.
    if (!duplicate_ && Instance() == this) Shared().Reset();
}

}  // namespace kz
