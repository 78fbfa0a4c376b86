/*
 * Checks how a language code is taken from a locale name, and in which order SystemLanguage tries
 * its sources. Both tests walk a table of cases.
 */
#include <gtest/gtest.h>

#include "engine/platform/SystemLanguage.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

TEST(SystemLanguage, LanguageOfLocaleNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The code ends at the first "_", "-", "." or "@" and is put in lower case. "C", "POSIX" and a
    // code with a digit give no language.
    const Case cases[] = {{"ja_JP.UTF-8", "ja"}, {"en_US", "en"}, {"pt-BR", "pt"}, {"FR", "fr"},
                          {"de_DE@euro", "de"},  {"fil", "fil"},  {"C", ""},       {"C.UTF-8", ""},
                          {"POSIX", ""},         {"", ""},        {"e1_XX", ""}};
    for (const Case& c : cases) EXPECT_EQ(eng::LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST(SystemLanguage, PreferredLocalesThenLangThenEnglish) {
    struct Case {
        std::optional<std::string> preferred;  // overrides what the platform says
        std::optional<std::string> lang;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, "ja_JP.UTF-8", "ja"},
        {"ja_JP,en_US", "de_DE.UTF-8", "ja"},
        {"C", "fr_FR.UTF-8", "fr"},
        {"C", std::nullopt, "en"},
        {"C", "POSIX", "en"},
    };
    // Unset for the whole test, so the machine's own setting cannot change the results.
    test::ScopedEnv language("LANGUAGE", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred.value_or("(platform)") + " / " + c.lang.value_or("(no LANG)"));
        // Both variables are restored at the end of each pass, so no case sees another's values.
        test::ScopedEnv lang("LANG", c.lang);
        test::ScopedEnv preferred("SDL_PREFERRED_LOCALES", c.preferred);
        EXPECT_EQ(eng::SystemLanguage(), c.expected);
    }
}

}  // namespace
