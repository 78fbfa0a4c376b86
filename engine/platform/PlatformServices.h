#pragma once
// The services of the platform the game runs on, in one place that components reach through the
// world (`GetWorld().GetSystem<eng::PlatformServices>()`): the private data folder and its files,
// web addresses, reachability, the user's language, usage events and quitting.
#include <filesystem>
#include <memory>
#include <string>

#include "core/System.h"
#include "platform/FileStore.h"
#include "platform/Reachability.h"
#include "platform/UrlOpener.h"
#include "platform/UsageEvents.h"

namespace eng {

struct PlatformSettings {
    std::filesystem::path dataFolder;  // empty: the user's preference folder for the application
    std::string organization;
    std::string application;
    bool recordUrls = false;  // list addresses instead of opening a browser (tests, headless)
    bool offline = false;
};

class PlatformServices : public System {
public:
    explicit PlatformServices(PlatformSettings settings) : settings_(std::move(settings)) {}

    /// Finds (or makes) the data folder; false with the reason in `error` when there is none.
    bool Open(std::string& error);

    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    FileStore& Files() { return *files_; }
    UrlOpener& Urls() { return urls_; }
    Reachability& Network() { return network_; }
    UsageEvents& Usage() { return *usage_; }
    const std::string& Language() const { return language_; }
    /// Ends the program after the current frame.
    void Quit(World& world);

private:
    PlatformSettings settings_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<FileStore> files_;
    std::unique_ptr<UsageEvents> usage_;
    UrlOpener urls_;
    Reachability network_;
    std::string language_ = "en";
};

}  // namespace eng
