#pragma once
// The user's preferred language, as a lowercase ISO 639 code ("ja", "en", ...).
#include <string>
#include <string_view>

namespace eng {

/// The first usable language of the system's preferred locales, else of LANG, else "en".
std::string SystemLanguage();

/// The language part of a locale name: "ja_JP.UTF-8" -> "ja", "pt-BR" -> "pt", "EN" -> "en";
/// empty for "C", "POSIX" and anything that is not two or three letters.
std::string LanguageOfLocale(std::string_view locale);

}  // namespace eng
