// Every text the layouts show can be drawn: each character of a label's text is in the face the
// label uses (a missing one shows as an empty box), and no picture relies on SVG text, which the
// game's picture loader does not draw.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/FontLibrary.h"

namespace {

namespace fs = std::filesystem;
const fs::path kContent = KZ_SOURCE_CONTENT_DIR;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The code points of UTF-8 text with rich-text tags (<b>, <color=…>, <size=…>) left out.
std::vector<char32_t> VisibleCodePoints(const std::string& text) {
    std::vector<char32_t> out;
    bool inTag = false;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (cp == U'<') inTag = true;
        if (!inTag && cp != U'\n' && cp != U'\r' && cp != U' ' && cp != U'\u3000') out.push_back(cp);
        if (cp == U'>') inTag = false;
    }
    return out;
}

struct Faces {
    TTF_Font* regular = nullptr;
    TTF_Font* bold = nullptr;
    Faces() {
        if (!TTF_WasInit()) TTF_Init();
        regular = TTF_OpenFont(eng::FontLibrary::Shared().FileFor(false).c_str(), 16);
        bold = TTF_OpenFont(eng::FontLibrary::Shared().FileFor(true).c_str(), 16);
    }
    ~Faces() {
        if (regular) TTF_CloseFont(regular);
        if (bold) TTF_CloseFont(bold);
    }
};

void CheckText(const std::string& text, TTF_Font* face, const std::string& where, std::vector<std::string>& problems) {
    for (const char32_t cp : VisibleCodePoints(text)) {
        if (!TTF_GlyphIsProvided32(face, static_cast<Uint32>(cp))) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
            problems.push_back(where + ": " + hex + " is not in the font");
        }
    }
}

// A label's text in its own face; any other string with a character beyond ASCII is text some
// script shows (page texts, captions) and is checked in the regular face.
void CheckLabels(const nlohmann::json& j, const std::string& where, const Faces& faces, std::vector<std::string>& problems) {
    if (j.is_object()) {
        const bool label = j.value("type", "") == "Label";
        for (const auto& [key, value] : j.items()) {
            const std::string at = where + "." + key;
            if (label && key == "text" && value.is_string())
                CheckText(value.get<std::string>(), j.value("bold", false) ? faces.bold : faces.regular, at, problems);
            else
                CheckLabels(value, at, faces, problems);
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) CheckLabels(j[i], where + "[" + std::to_string(i) + "]", faces, problems);
    } else if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        for (const char c : text)
            if (static_cast<unsigned char>(c) >= 0x80) {
                CheckText(text, faces.regular, where, problems);
                break;
            }
    }
}

TEST(TextGlyphs, EveryTextIsInItsFace) {
    const Faces faces;
    ASSERT_TRUE(faces.regular && faces.bold) << TTF_GetError();
    std::vector<std::string> problems;
    for (const auto& entry : fs::recursive_directory_iterator(kContent)) {
        if (entry.path().extension() != ".json") continue;
        const auto doc = nlohmann::json::parse(Read(entry.path()), nullptr, false);
        if (doc.is_discarded()) continue;  // the content loader's own tests report broken files
        CheckLabels(doc, fs::relative(entry.path(), kContent).string() + ": $", faces, problems);
    }
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(TextGlyphs, TheCheckSeesAMissingCharacter) {
    const Faces faces;
    ASSERT_TRUE(faces.regular && faces.bold);
    std::vector<std::string> problems;
    // An arrow the face lacks, a tag that is not text, and kana it has; in a label and in a page text.
    CheckLabels(nlohmann::json::parse(R"({"components":[{"type":"Label","text":"<b>上</b>キー↑"},
                                                        {"type":"Pages","Texts":["↑でジャンプ"]}]})"),
                "fixture: $", faces, problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "fixture: $.components[0].text: U+2191 is not in the font");
    EXPECT_EQ(problems[1], "fixture: $.components[1].Texts[0]: U+2191 is not in the font");
}

TEST(TextGlyphs, NoPictureUsesSvgText) {
    for (const auto& entry : fs::recursive_directory_iterator(kContent))
        if (entry.path().extension() == ".svg" && Read(entry.path()).find("<text") != std::string::npos)
            ADD_FAILURE() << fs::relative(entry.path(), kContent).string() << ": <text> is not drawn by the picture loader";
}

}  // namespace
