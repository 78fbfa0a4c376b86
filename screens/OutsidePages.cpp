/*
 * Looks a key up in the links file and hands its address to the system opener, as a web address or
 * as a file under the resource root. The links file is read and checked afresh on every call,
 * before the platform services are looked up, so an unreadable file or a missing key throws
 * ContentError even where no services exist.
 */
#include "screens/OutsidePages.h"

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Trace.h"
#include "engine/platform/UrlOpener.h"

namespace kz {

namespace {
constexpr const char* kLinksFile = "pages/links.json";
}  // namespace

bool OpenOutsidePage(eng::World& world, std::string_view key) {
    const std::filesystem::path root = world.GetResources().Root();
    const std::filesystem::path file = root / kLinksFile;
    std::ifstream in(file);
    if (!in) throw eng::ContentError(file.string(), "", "cannot read the links file");
    nlohmann::json links;
    try {
        links = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw eng::ContentError(file.string(), "", std::string("not JSON: ") + e.what());
    }
    // Names the faulty entry in the errors below: the key "review" gives "/review".
    const std::string path = "/" + std::string(key);
    // The order of the tests matters: operator[] would add a null entry for an absent key and
    // throws on an array or a number.
    if (!links.is_object() || !links.contains(key) || !links[std::string(key)].is_string())
        throw eng::ContentError(file.string(), path, "no address for this link");
    const std::string address = links[std::string(key)].get<std::string>();
    eng::Trace::Event("url", "open", key, "address", address);
    auto* services = world.GetSystem<eng::PlatformServices>();
    if (!services) return false;
    if (eng::UrlOpener::IsWebAddress(address)) return services->Urls().Open(address);
    const std::filesystem::path page = root / address;
    std::error_code ec;
    // With the error_code overload a failed lookup counts as a missing page instead of throwing a
    // filesystem exception.
    if (address.find("..") != std::string::npos || !std::filesystem::is_regular_file(page, ec))
        throw eng::ContentError(file.string(), path, "\"" + address + "\" is neither a web address nor a page in the content");
    return services->Urls().OpenFile(page);
}

}  // namespace kz
