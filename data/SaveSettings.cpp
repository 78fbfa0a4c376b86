#include "data/SaveSettings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

namespace kz {
namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

bool SaveSettings::Validate(std::string* error) const {
    if (saveKey.size() != AesCryptography::Key{}.size())
        return Fail(error, "the save key must be 32 bytes long, it has " + std::to_string(saveKey.size()));
    if (saveIv.size() != AesCryptography::Key{}.size())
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
    const std::string where = "'" + file.string() + "'";
    std::ifstream in(file, std::ios::binary);
    const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    if (!in || !std::filesystem::is_regular_file(file, ec)) {
        Fail(error, "cannot read the configuration file " + where);
        return std::nullopt;
    }
    // An empty file is an empty configuration.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return s;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Fail(error, "the configuration file " + where + " is not a JSON object");
        return std::nullopt;
    }
    for (const auto& [name, target] : {std::pair{"saveKey", &s.saveKey}, std::pair{"saveIv", &s.saveIv}}) {
        const auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_string()) {
            Fail(error, "the configuration file " + where + ": \"" + name + "\" must be a text");
            return std::nullopt;
        }
        *target = it->get<std::string>();
    }
    std::string why;
    if (!s.Validate(&why)) {
        Fail(error, "the configuration file " + where + ": " + why);
        return std::nullopt;
    }
    return s;
}

}  // namespace kz
