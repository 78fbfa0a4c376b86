/*
 * Brings the platform services up in order: the data folder is resolved first because the file
 * store and the usage events are built on it. Files() and Usage() dereference pointers that stay
 * null until Open has succeeded, so Open must come before them.
 */
#include "platform/PlatformServices.h"

#include "core/World.h"
#include "platform/DataDirectory.h"
#include "platform/SystemLanguage.h"

namespace eng {

bool PlatformServices::Open(std::string& error) {
    dataFolder_ = DataDirectory::Resolve(
        {.folder = settings_.dataFolder, .organization = settings_.organization, .application = settings_.application}, &error);
    if (dataFolder_.empty()) return false;
    files_ = std::make_unique<FileStore>(dataFolder_);
    files_->RemoveLeftoverTemporaries();
    usage_ = std::make_unique<UsageEvents>(UsageEventsSettings{.folder = dataFolder_});
    urls_.SetMode(settings_.recordUrls ? UrlOpenMode::Record : UrlOpenMode::System);
    network_.SetOffline(settings_.offline);
    language_ = SystemLanguage();
    return true;
}

void PlatformServices::Quit(World& world) { world.RequestQuit(); }

}  // namespace eng
