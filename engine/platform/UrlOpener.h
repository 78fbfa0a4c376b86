#pragma once
// Opens web addresses in the user's browser. Only http and https addresses, and pages that are
// files on this machine, are accepted. In the
// recording mode (tests, headless runs) nothing is opened: the addresses are only listed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class UrlOpenMode : uint8_t {
    System,  // hand the address to the system's browser
    Record,  // list it in Opened() only
};

class UrlOpener {
public:
    explicit UrlOpener(UrlOpenMode mode = UrlOpenMode::System) : mode_(mode) {}

    UrlOpenMode Mode() const { return mode_; }
    void SetMode(UrlOpenMode mode) { mode_ = mode; }

    /// An absolute http(s) address with a host and no spaces or control characters.
    static bool IsWebAddress(std::string_view url);

    /// Opens (or records) the address. False, with the reason in `error` and the log, when the
    /// address is refused or the system has no way to open it. True does not prove a browser
    /// showed the page: the system hands it over without telling.
    bool Open(std::string_view url, std::string* error = nullptr);
    /// Opens (or records) a page kept on this machine, as a file:// address. False, with the
    /// reason, when it is not an existing regular file.
    bool OpenFile(const std::filesystem::path& page, std::string* error = nullptr);

    /// Every accepted address, in order (in both modes).
    const std::vector<std::string>& Opened() const { return opened_; }
    void ClearOpened() { opened_.clear(); }

private:
    UrlOpenMode mode_;
    std::vector<std::string> opened_;
};

}  // namespace eng
