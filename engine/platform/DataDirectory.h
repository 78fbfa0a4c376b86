#pragma once
// The application's private data folder (saves, usage events): a folder given on the command line,
// or the platform's per-user preference folder for an (organisation, application) pair.
#include <filesystem>
#include <string>

namespace eng {

struct DataDirectorySettings {
    std::filesystem::path folder;  // explicit folder (created if missing); empty: the preference folder
    std::string organization;      // may be empty
    std::string application;
};

class DataDirectory {
public:
    /// The folder, existing on return. An empty path when it cannot be had; `error` says why.
    static std::filesystem::path Resolve(const DataDirectorySettings& settings, std::string* error = nullptr);
};

}  // namespace eng
