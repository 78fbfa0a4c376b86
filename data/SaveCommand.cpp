/*
 * Inspects a save file from the command line and turns a record into JSON. RunSaveCommand refuses
 * an unknown verb before it touches the disk, then loads the settings, looks for the file and
 * reads it. A step that fails writes its message to err and returns at once, so out receives text
 * only on success. Both verbs share this path and differ only in what they print at the end.
 */
#include "data/SaveCommand.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <type_traits>

#include "data/SaveFile.h"
#include "data/SaveSettings.h"

namespace kz {
namespace {

// Visitor for VisitFields that picks a branch by field type at compile time. Keys come out in the
// order of the visit because ordered_json keeps insertion order.
struct ToJson {
    nlohmann::ordered_json& out;
    template <class T>
    void operator()(const char* name, const T& field) {
        if constexpr (std::is_same_v<T, Decimal>) {
            // Many JSON readers turn numbers into doubles, which would round a long decimal.
            out[name] = field.ToString();
        } else if constexpr (std::is_same_v<T, GameDataClass::IntArray>) {
            // Null keeps a missing array distinct from an empty one.
            out[name] = field ? nlohmann::ordered_json(*field) : nlohmann::ordered_json(nullptr);
        } else {
            out[name] = field;
        }
    }
};

}  // namespace

std::string GameDataToJson(const GameDataClass& g) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    GameDataClass::VisitFields(g, ToJson{j});
    return j.dump(2);
}

int RunSaveCommand(const std::string& verb, const std::filesystem::path& dataDir, std::ostream& out,
                   std::ostream& err) {
    if (verb != "show" && verb != "check") {
        err << "kazekiri save: unknown command '" << verb << "' (expected show or check)\n";
        return 2;
    }
    if (dataDir.empty()) {
        err << "kazekiri save: no data folder\n";
        return 1;
    }
    std::string error;
    const auto settings = LoadSaveSettings(dataDir, &error);
    if (!settings) {
        err << "kazekiri save: " << error << " (" << kBadConfigurationAdvice << ")\n";
        return 1;
    }
    const SaveFile file(*settings);
    if (!file.Exists()) {
        err << "kazekiri save: there is no save file at '" << file.Path().string() << "'\n";
        return 1;
    }
    const SaveFile::ReadResult r = file.Read();
    if (!r.record) {
        err << "kazekiri save: the save file '" << file.Path().string() << "' cannot be read: " << r.message
            << "\n(the file is left as it is; the game would set it aside and start afresh)\n";
        return 1;
    }
    if (verb == "show") {
        out << GameDataToJson(*r.record) << "\n";
    } else {
        out << file.Path().string() << ": ok";
        if (!r.record->ChStageClearNo) out << " (written before the challenge mode; the game will add it)";
        out << "\n";
    }
    return 0;
}

}  // namespace kz
