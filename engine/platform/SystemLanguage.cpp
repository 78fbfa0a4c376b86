/*
 * Finds a language code by trying SDL's preferred locales in order, then LANG, then "en", and
 * passes each system-supplied candidate through one parser that returns an empty string for what
 * it cannot use.
 */
#include "platform/SystemLanguage.h"

#include <SDL.h>

#include <cstdlib>

namespace eng {

std::string LanguageOfLocale(std::string_view locale) {
    const size_t end = locale.find_first_of("_-.@");
    // Without a separator, end is npos and the whole name is taken. "C.UTF-8" gives "C", which is
    // too short.
    const std::string_view lang = locale.substr(0, end);
    if (lang.size() < 2 || lang.size() > 3) return {};
    std::string out;
    for (char c : lang) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return {};
        out += c;
    }
    return out;
}

std::string SystemLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string found;
        for (const SDL_Locale* l = locales; l->language && found.empty(); ++l) found = LanguageOfLocale(l->language);
        // SDL returns the list as a single allocation, so one free releases it; found holds its
        // own copy.
        SDL_free(locales);
        if (!found.empty()) return found;
    }
    if (const char* lang = std::getenv("LANG")) {
        std::string found = LanguageOfLocale(lang);
        if (!found.empty()) return found;
    }
    return "en";
}

}  // namespace eng
