#pragma once
// Helpers of the save-data tests: byte strings written out by hand, the bytes of a fresh record
// derived from the file format's rules (never from our encoder), a captured developer log, a
// temporary data folder and a world over the game's real content with the data components.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/DataComponents.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace kz::test {

using Bytes = std::vector<uint8_t>;

inline Bytes B(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
    return out;
}
/// The bytes of a text, without any header.
inline Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline Bytes Repeat(uint8_t b, size_t n) { return Bytes(n, b); }
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
/// A test-case name from a description: letters and digits kept, everything else '_'.
inline std::string CaseName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}
inline Bytes ZeroPadded(Bytes b) {
    b.resize((b.size() + 31) / 32 * 32, 0);
    return b;
}

/// One map entry as written by hand: the key's header byte given literally, then its text.
struct Entry {
    std::string name;
    Bytes key;
    Bytes value;
};

/// A fresh decimal: 0x84, then "flags", "hi", "lo", "mid" each followed by 0.
inline Bytes FreshDecimal() {
    return B({0x84}) + B({0xA5}) + Text("flags") + B({0x00}) + B({0xA2}) + Text("hi") + B({0x00}) + B({0xA2}) +
           Text("lo") + B({0x00}) + B({0xA3}) + Text("mid") + B({0x00});
}

/// The 16 entries of a fresh record, in declaration order, each derived from the format rules.
inline std::vector<Entry> FreshEntries() {
    auto e = [](const char* name, int header, Bytes value) { return Entry{name, B({header}) + Text(name), std::move(value)}; };
    return {
        e("SoundMute", 0xA9, B({0xC2})),
        e("PlayCt", 0xA6, B({0x00})),
        e("MovieMitaCt", 0xAB, B({0x00})),
        e("TutorialSt", 0xAA, B({0x00})),
        e("ReviewCt", 0xA8, B({0x32})),  // 50
        e("MaxPoint", 0xA8, B({0x00})),
        e("ChMaxPoint", 0xAA, B({0x00})),
        e("Point", 0xA5, FreshDecimal()),
        e("ChPoint", 0xA7, FreshDecimal()),
        e("LvData", 0xA6, B({0x97}) + Repeat(0, 7)),
        e("ChLvData", 0xA8, B({0x97}) + Repeat(0, 7)),
        e("StageClearNo", 0xAC, B({0x00})),
        e("StoryClearNo", 0xAC, B({0x00})),
        e("StageWaveClearNo", 0xB0, B({0xDC, 0x00, 0x63}) + Repeat(0, 99)),
        e("ChStageClearNo", 0xAE, B({0xDC, 0x00, 0x10}) + Repeat(0, 16)),
        e("ChallengeClear", 0xAE, B({0xC2})),
    };
}

/// A map of `entries` with the header the format gives for their count.
inline Bytes MapOf(const std::vector<Entry>& entries) {
    Bytes out = entries.size() < 16 ? B({static_cast<int>(0x80 + entries.size())})
                                    : B({0xDE, static_cast<int>(entries.size() >> 8), static_cast<int>(entries.size() & 0xFF)});
    for (const Entry& en : entries) out = out + en.key + en.value;
    return out;
}

inline std::vector<Entry> With(std::vector<Entry> entries, const std::string& name, Bytes value) {
    for (Entry& en : entries)
        if (en.name == name) en.value = std::move(value);
    return entries;
}
inline std::vector<Entry> Without(std::vector<Entry> entries, const std::string& name) {
    std::erase_if(entries, [&](const Entry& en) { return en.name == name; });
    return entries;
}

/// Every developer log line while alive.
class LogCapture {
public:
    LogCapture() {
        Lines().clear();
        wasEnabled_ = eng::Log::Enabled();
        eng::Log::SetEnabled(true);
        eng::Log::SetSink([](std::string_view line) { Lines().emplace_back(line); });
    }
    ~LogCapture() {
        eng::Log::SetSink(nullptr);
        eng::Log::SetEnabled(wasEnabled_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    bool Has(std::string_view line) const {
        for (const auto& l : Lines())
            if (l == line) return true;
        return false;
    }
    bool HasPrefix(std::string_view prefix) const {
        for (const auto& l : Lines())
            if (l.starts_with(prefix)) return true;
        return false;
    }
    bool AnyContains(std::string_view text) const {
        for (const auto& l : Lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::string s;
        for (const auto& l : Lines()) s += l + "\n";
        return s;
    }

private:
    bool wasEnabled_ = false;
};

class DataFolder {
public:
    DataFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("kz-data-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File(const std::string& name = "PDATA.bin") const { return path_ / name; }
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
    Bytes Read(const std::string& name = "PDATA.bin") const {
        std::ifstream in(File(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline const eng::ComponentRegistry& DataRegistry() {
    static const eng::ComponentRegistry registry = [] {
        eng::ComponentRegistry r;
        RegisterDataComponents(r);
        return r;
    }();
    return registry;
}

/// A world over the game's own content (its tables), with the data components.
inline std::unique_ptr<eng::World> MakeGameWorld() {
    return std::make_unique<eng::World>(DataRegistry(), eng::WorldSettings{.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});
}

/// Points the manager at `folder` (default key and IV) for the test's length.
class ConfiguredFor {
public:
    explicit ConfiguredFor(const std::filesystem::path& folder) {
        std::string error;
        EXPECT_TRUE(PlayerDataManagerScript::Configure(folder, &error)) << error;
    }
    ~ConfiguredFor() { PlayerDataManagerScript::ResetConfiguration(); }
    ConfiguredFor(const ConfiguredFor&) = delete;
    ConfiguredFor& operator=(const ConfiguredFor&) = delete;
};

/// A manager on a new node of `world` (it wakes, and loads, at once).
inline PlayerDataManagerScript& AddManager(eng::World& world, const std::string& name = "PlayerData") {
    return world.CreateNode(name).AddComponent<PlayerDataManagerScript>();
}

}  // namespace kz::test
