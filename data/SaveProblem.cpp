/*
 * Words a save problem for two readers: a full English line with path, reason and remedy, and a
 * short Japanese notice for the screen. Both functions depend on nothing but the problem passed
 * in, and return an empty string for Kind::None. A new Kind needs a case in both switches, or it
 * would come out as empty text.
 */
#include "data/SaveProblem.h"

#include "data/SaveSettings.h"

namespace kz {

std::string SaveProblemMessage(const SaveProblem& p) {
    const std::string lead = "kazekiri: progress is not being saved: ";
    const std::string file = "'" + p.file.string() + "'";
    const std::string folder = "'" + p.file.parent_path().string() + "'";
    switch (p.kind) {
        case SaveProblem::Kind::None:
            return {};
        case SaveProblem::Kind::FolderNotWritable:
            return lead + "the save file " + file + " cannot be written (" + p.reason + "); check that the folder " +
                   folder + " exists and is writable";
        case SaveProblem::Kind::NotAFile:
            return lead + file + " is not a file (" + p.reason + "); move it away so the game can save there";
        case SaveProblem::Kind::UnreadableFileKept:
            return lead + "the save file " + file + " cannot be read and cannot be set aside (" + p.reason +
                   "), so nothing is written over it; move the unreadable file away (it may be your only copy) "
                   "or check that the folder " + folder + " is writable";
        // No path is added here, since the reason from LoadSaveSettings already names the
        // configuration file.
        case SaveProblem::Kind::BadConfiguration:
            return lead + p.reason + "; " + std::string(kBadConfigurationAdvice);
    }
    // Reached only when kind holds none of the listed values; without it the function could end
    // without returning a string.
    return {};
}

std::string SaveProblemNotice(const SaveProblem& p) {
    switch (p.kind) {
        case SaveProblem::Kind::None:
            return {};
        case SaveProblem::Kind::FolderNotWritable:
            return "データフォルダに書き込めません";
        case SaveProblem::Kind::NotAFile:
            return "PDATA.bin がファイルではありません";
        case SaveProblem::Kind::UnreadableFileKept:
            return "読めない PDATA.bin をどけてください";
        case SaveProblem::Kind::BadConfiguration:
            return "config.json が使えません";
    }
    return {};
}

}  // namespace kz
