/*
 * Resolves a data folder from settings and checks both the path returned and what is on disk
 * afterwards. A folder given explicitly is used as it is; otherwise the path is built from the
 * environment, the organization and the application name. Success means the folder exists, while
 * failure is an empty path with the reason in the error string. Files are made under a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DataDirectory.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(DataDirectory, ExplicitFolderIsCreated) {
    test::TempFolder tmp;
    std::string error;
    // The missing parent is created as well, and the trailing slash is dropped from the result.
    const fs::path got = eng::DataDirectory::Resolve({.folder = tmp / "a/b/"}, &error);
    EXPECT_EQ(got, tmp / "a/b") << error;
    EXPECT_TRUE(fs::is_directory(tmp / "a/b"));
}

TEST(DataDirectory, ExplicitFolderThatCannotBeMadeIsAClearError) {
    test::TempFolder tmp;
    std::ofstream(tmp / "plain") << "x";
    // An ordinary file is in the way in both cases, once as the folder itself and once as its
    // parent.
    for (const fs::path& bad : {tmp / "plain", tmp / "plain" / "sub"}) {
        std::string error;
        EXPECT_EQ(eng::DataDirectory::Resolve({.folder = bad}, &error), fs::path());
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    }
}

TEST(DataDirectory, PreferenceFolderIgnoresAnEmptyXdgDataHome) {
    // The process id keeps the name from matching a real folder in the root directory, which is
    // checked and tidied below.
    const std::string org = "kz-test-org-" + std::to_string(::getpid());
    struct Case {
        std::optional<std::string> xdg;  // relative to the temporary folder when absolute
        std::string expected;            // relative to the temporary folder
    };
    const Case cases[] = {
        {"/xdg", "xdg/" + org + "/app"},
        {"", "home/.local/share/" + org + "/app"},
        {"relative/data", "home/.local/share/" + org + "/app"},
        {std::nullopt, "home/.local/share/" + org + "/app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        test::TempFolder tmp;
        std::optional<std::string> xdg = c.xdg;
        // Only the absolute case is moved under the temporary folder. The relative one is passed
        // on unchanged, because being relative is what gets it ignored.
        if (xdg && xdg->starts_with('/')) xdg = tmp.Path().string() + *xdg;
        test::ScopedEnv home("HOME", (tmp / "home").string());
        test::ScopedEnv data("XDG_DATA_HOME", xdg);
        std::string error;
        const fs::path got = eng::DataDirectory::Resolve({.organization = org, .application = "app"}, &error);
        EXPECT_EQ(got, tmp / c.expected) << error;
        EXPECT_TRUE(fs::is_directory(tmp / c.expected));
        std::error_code ec;
        // Joining an empty base with the organization would give a path directly under the root.
        EXPECT_FALSE(fs::exists("/" + org, ec));
        // Tidy up after the fault this guards against (empty folders only).
        fs::remove(fs::path("/" + org) / "app", ec);
        fs::remove("/" + org, ec);
    }
}

}  // namespace
