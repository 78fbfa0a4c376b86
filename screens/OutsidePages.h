#pragma once
// The pages the game opens outside itself (the store's review page, the maker's apps, the social
// page, the privacy policy, the LINE page, how to play), by key. Where each leads is set in
// content/pages/links.json: an http(s) address, or a page shipped with the game in content/pages/
// (the defaults), opened through the system's opener; with --offline or --headless the opener
// only records it. The trace tells every page asked for (`url open=KEY address=...`).
#include <string_view>

namespace eng {
class World;
}

namespace kz {

/// Opens the page for `key`; false when it could not be opened (the log says why). A key the
/// links file lacks, or a page it names that does not exist, is a content error.
bool OpenOutsidePage(eng::World& world, std::string_view key);

}  // namespace kz
