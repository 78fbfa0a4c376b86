// Outside pages: every link the screens use leads to a page that exists (shipped with the game by
// default), opened as a file:// address and only recorded headless; an unknown link is a content error.
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/platform/PlatformServices.h"
#include "screens/OutsidePages.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

class OutsidePages : public test::ScreenGame {};

TEST_F(OutsidePages, EveryLinkOpensAShippedPage) {
    Open();
    auto& urls = World().GetSystem<eng::PlatformServices>()->Urls();
    const struct {
        const char* key;
        const char* page;
    } links[] = {{"review", "about.html"}, {"apps", "about.html"},     {"social", "about.html"},
                 {"line", "about.html"},   {"privacy", "privacy.html"}, {"howto", "howto.html"}};
    for (const auto& link : links) {
        urls.ClearOpened();
        EXPECT_TRUE(OpenOutsidePage(World(), link.key)) << link.key;
        ASSERT_EQ(urls.Opened().size(), 1u) << link.key;
        const std::string& url = urls.Opened()[0];
        EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
        EXPECT_NE(url.find(std::string("/pages/") + link.page), std::string::npos) << url;
        EXPECT_EQ(test::TraceLines::Count(std::string("url open=") + link.key + " "), 1) << link.key;
    }
}

TEST_F(OutsidePages, AnUnknownLinkIsAContentError) {
    Open();
    try {
        OpenOutsidePage(World(), "nowhere");
        FAIL() << "no error";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("links.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("/nowhere"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kz
