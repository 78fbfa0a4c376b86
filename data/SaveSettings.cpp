#include "data/SaveSettings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

namespace kz {
namespace {

constexpr size_t kTextBytes = AesCryptography::Key{}.size();

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// "line L, column C" of the byte after `count` bytes of `text` (the parser counts the byte it
// stopped at, from 1).
std::string LineAndColumn(const std::string& text, size_t count) {
    const size_t end = std::min(count > 0 ? count - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// What a value is, for a message ("a number", "an array", "null"); never the value itself.
std::string Kind(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    const std::string name = j.type_name();
    return (j.is_object() || j.is_array() ? "an " : "a ") + name;
}

}  // namespace

bool SaveSettings::Validate(std::string* error) const {
    if (saveKey.size() != kTextBytes)
        return Fail(error, "the save key must be 32 bytes long, it has " + std::to_string(saveKey.size()));
    if (saveIv.size() != kTextBytes)
        return Fail(error, "the save IV must be 32 bytes long, it has " + std::to_string(saveIv.size()));
    return true;
}

AesCryptography SaveSettings::MakeCipher() const {
    const auto key = AesCryptography::KeyFromText(saveKey);
    const auto iv = AesCryptography::KeyFromText(saveIv);
    // Invalid settings are refused before they get here; the defaults are a safe last resort.
    return AesCryptography(key ? *key : *AesCryptography::KeyFromText(kDefaultKey),
                           iv ? *iv : *AesCryptography::KeyFromText(kDefaultIv));
}

std::optional<SaveSettings> LoadSaveSettings(const std::filesystem::path& dataFolder, std::string* error) {
    SaveSettings s;
    s.dataFolder = dataFolder;
    if (dataFolder.empty()) return s;
    const std::filesystem::path file = dataFolder / SaveSettings::kConfigFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return s;
    const std::string where = "the configuration file '" + file.string() + "'";
    auto refuse = [&](const std::string& why) {
        Fail(error, why);
        return std::nullopt;
    };
    if (!std::filesystem::is_regular_file(file, ec)) return refuse("cannot read " + where + ": it is not a file");
    std::ifstream in(file, std::ios::binary);
    const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    if (!in) return refuse("cannot read " + where);
    // An empty file is an empty configuration.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return s;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Only the place: the parser's own message quotes the text, which may hold the key.
        return refuse(where + " is not valid JSON (" + LineAndColumn(text, e.byte) + ")");
    }
    if (!j.is_object())
        return refuse(where + ": $: expected an object such as {\"saveKey\": \"...\", \"saveIv\": \"...\"}, found " + Kind(j));
    for (const auto& [name, target] : {std::pair{"saveKey", &s.saveKey}, std::pair{"saveIv", &s.saveIv}}) {
        const auto it = j.find(name);
        if (it == j.end()) continue;
        const std::string at = where + ": $." + name + ": expected a text of " + std::to_string(kTextBytes) + " bytes, found ";
        if (!it->is_string()) return refuse(at + Kind(*it));
        *target = it->get<std::string>();
        if (target->size() != kTextBytes) return refuse(at + "one of " + std::to_string(target->size()) + " bytes");
    }
    return s;
}

}  // namespace kz
