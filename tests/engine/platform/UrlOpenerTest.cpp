/*
 * Checks which addresses UrlOpener accepts: http and https with a host, and no spaces or line
 * breaks. Record mode lets the accepted ones be compared without opening anything.
 */
#include <gtest/gtest.h>

#include "engine/platform/UrlOpener.h"

namespace {

TEST(UrlOpener, RecordsWebAddressesAndRefusesEverythingElse) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com/page?x=1#top", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"http://user@host:8080/", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"http://", false},
        {"https:///path-only", false},
        {"http://@/", false},
        {"https://example.com/with space", false},
        {"https://example.com/\nsecond", false},
        {"example.com", false},
        {"", false},
    };
    eng::UrlOpener recorder(eng::UrlOpenMode::Record);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string error;
        EXPECT_EQ(recorder.Open(c.url, &error), c.accepted);
        // An error text is set exactly when the address is refused.
        EXPECT_EQ(error.empty(), c.accepted) << error;
        if (c.accepted) expected.emplace_back(c.url);
    }
    EXPECT_EQ(recorder.Opened(), expected);
}

TEST(UrlOpener, SystemModeRefusesBeforeReachingTheSystem) {
    eng::UrlOpener opener(eng::UrlOpenMode::System);
    // Only refused addresses are used here, since an accepted one would be passed on to the
    // system.
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_FALSE(opener.Open("javascript:alert(1)"));
    EXPECT_TRUE(opener.Opened().empty());
}

}  // namespace
