/*
 * Opens web addresses and local pages through SDL, or only records them, depending on the mode.
 * Both ways in follow the same path: check the input, hand it to SDL in System mode, then add it
 * to opened_ and write a trace event and a log line. A refused or failed address returns before
 * that last step, so it appears neither in the list nor as an event.
 */
#include "platform/UrlOpener.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Trace.h"

#if defined(__unix__) && !defined(__ANDROID__)
#include <unistd.h>
#endif

namespace eng {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool Fail(std::string* error, std::string message) {
    Log::Dev("url opener: ", message);
    if (error) *error = std::move(message);
    return false;
}

// SDL hands the address to xdg-open on these systems and reports success even when it is
// missing; looking for it first turns a silent nothing into a clear failure.
bool SystemCanOpen(std::string* why) {
#if defined(__unix__) && !defined(__ANDROID__)
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // Takes one PATH entry per turn: "/a:/b" gives "/a", then "/b", where no colon is left and the
    // loop ends. Empty entries are skipped.
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty()) {
            const std::filesystem::path exe = std::filesystem::path(dir) / "xdg-open";
            if (::access(exe.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    *why = "no program to open web pages (xdg-open) was found";
    return false;
#else
    (void)why;
    return true;
#endif
}

}  // namespace

bool UrlOpener::IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    // Covers the whole address, path and query included. The cast lets bytes from 0x80 up through,
    // which a signed char would make negative.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') return false;
    const size_t hostEnd = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, hostEnd);
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    return !host.empty() && host.front() != ':';
}

bool UrlOpener::Open(std::string_view url, std::string* error) {
    if (!IsWebAddress(url)) return Fail(error, "refused address '" + std::string(url) + "' (only http and https open)");
    if (mode_ == UrlOpenMode::System) {
        std::string why;
        if (!SystemCanOpen(&why)) return Fail(error, "cannot open '" + std::string(url) + "': " + why);
        // SDL needs a terminated string, which a string_view does not promise.
        const std::string copy(url);
        if (SDL_OpenURL(copy.c_str()) != 0)
            return Fail(error, "cannot open '" + copy + "': " + SDL_GetError());
    }
    opened_.emplace_back(url);
    Trace::Event("url_opened", "url", url);
    Log::Dev("url opener: ", mode_ == UrlOpenMode::System ? "opened " : "recorded ", url);
    return true;
}

bool UrlOpener::OpenFile(const std::filesystem::path& page, std::string* error) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(page, ec), ec);
    if (ec || !std::filesystem::is_regular_file(full, ec))
        return Fail(error, "cannot open the page '" + page.string() + "': no such file");
    // Percent-encode all but the characters a path may keep as they are.
    std::string url = "file://";
    static const char* kHex = "0123456789ABCDEF";
    // Goes byte by byte, unsigned so that c >> 4 stays within 0 to 15 as an index into kHex. A
    // space, 0x20, becomes "%20", and a character of several UTF-8 bytes becomes one such group
    // per byte.
    for (const unsigned char c : full.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    if (mode_ == UrlOpenMode::System) {
        std::string why;
        // The search for xdg-open comes only in System mode, so recording works on a machine
        // without it.
        if (!SystemCanOpen(&why)) return Fail(error, "cannot open '" + url + "': " + why);
        if (SDL_OpenURL(url.c_str()) != 0) return Fail(error, "cannot open '" + url + "': " + SDL_GetError());
    }
    opened_.push_back(url);
    Trace::Event("url_opened", "url", url);
    Log::Dev("url opener: ", mode_ == UrlOpenMode::System ? "opened " : "recorded ", url);
    return true;
}

}  // namespace eng
