/*
 * Stores each cache entry as one file: a fixed header followed by the payload, either
 * zstd-compressed or as it is. Write packs the payload behind space reserved for the header, then
 * fills the header in once the stored size is known. Read checks the header against the key before
 * it unpacks, and the payload hash after. Both derive the file name from the key through FileName,
 * and any fault Read finds is logged and returned as a miss.
 */
#include "platform/DiskCache.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <zstd.h>

#include "platform/FileStore.h"
#include "platform/Hash64.h"
#include "platform/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'K', 'Z', 'C', 'A', 'C', 'H', 'E', '1'};
// Fast to pack and very fast to unpack; flat art shrinks tens of times over.
constexpr int kPackLevel = 1;
// No entry is larger (a full-screen picture at 4K is 34 MB); a header that says more is damage.
constexpr uint64_t kMaxPayloadBytes = uint64_t{256} << 20;

// After the magic: the maker's version, the content hash, the variant's hash, the payload's
// length and hash, how it is stored and the length of what follows.
struct Header {
    // This order is the file layout: Read and Write each list the fields by position, so a change
    // here must be made in both.
    uint64_t version, content, variant, length, payloadHash, packing, storedLength;
};
// 8 bytes of magic and 7 fields of 8 bytes make 64; the stored payload starts at that offset.
constexpr size_t kHeaderBytes = sizeof kMagic + 7 * sizeof(uint64_t);

// Writes the lowest byte first whatever the machine's own byte order, so 0x0102 is stored as 02 01
// and six zero bytes. Get reverses it.
void Put(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t Get(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{p[i]} << (8 * i);
    return v;
}

std::string FileName(const CacheKey& key) {
    // Sixteen hex digits and the terminator. Content 0x1f with variant "64" gives
    // "000000000000001f-64.bin". The version is not part of the name, so an entry from a new
    // version replaces the old one instead of piling up beside it.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, key.content);
    std::string name = hex;
    if (!key.variant.empty()) name += "-" + std::string(key.variant);
    return name + ".bin";
}

}  // namespace

fs::path DiskCache::UserFolder(std::string_view application) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // The absolute path test keeps the cache from landing under whatever the working directory
    // happens to be.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / application;
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".cache" / application;
    return {};
}

fs::path DiskCache::EntryPath(const CacheKey& key) const { return folder_ / key.kind / FileName(key); }

std::optional<std::vector<uint8_t>> DiskCache::Read(const CacheKey& key) const {
    const FileStore store(folder_ / key.kind);
    const std::string name = FileName(key);
    if (!store.Exists(name)) return std::nullopt;
    auto bytes = store.ReadAll(name);
    if (!bytes) return std::nullopt;
    const char* fault = nullptr;
    std::vector<uint8_t> payload;
    // The size test must come first: it guarantees that the magic comparison and the seven Get
    // calls stay inside the buffer.
    if (bytes->size() < kHeaderBytes || std::memcmp(bytes->data(), kMagic, sizeof kMagic) != 0) {
        fault = "not an entry";
    } else {
        const uint8_t* h = bytes->data() + sizeof kMagic;
        const Header header{Get(h), Get(h + 8), Get(h + 16), Get(h + 24), Get(h + 32), Get(h + 40), Get(h + 48)};
        const uint8_t* stored = bytes->data() + kHeaderBytes;
        // The order matters: version and key are settled first, and the lengths are checked before
        // either branch uses them. A file of 100 bytes must state a stored length of 36. The limit
        // on the header's length keeps a damaged value from causing a huge allocation in resize.
        if (header.version != key.version) fault = "made by another version";
        else if (header.content != key.content || header.variant != Hash64(key.variant)) fault = "of another key";
        else if (header.storedLength != bytes->size() - kHeaderBytes || header.length > kMaxPayloadBytes) fault = "cut short";
        else if (header.packing == static_cast<uint64_t>(Packing::Plain)) {
            if (header.length != header.storedLength) fault = "damaged";
            else payload.assign(stored, stored + header.length);
        } else if (header.packing == static_cast<uint64_t>(Packing::Packed)) {
            payload.resize(header.length);
            // zstd fails if the data unpacks to more than the buffer holds; the comparison with
            // the header's length catches data that unpacks to less.
            const size_t got = ZSTD_decompress(payload.data(), payload.size(), stored, header.storedLength);
            if (ZSTD_isError(got) || got != header.length) fault = "damaged";
        } else {
            fault = "stored in an unknown way";
        }
        // The hash covers the unpacked payload, so one check serves both ways of storing.
        if (!fault && Hash64(payload) != header.payloadHash) fault = "damaged";
    }
    if (fault) {
        Log::Dev("cache: ", (store.Folder() / name).string(), " is ", fault, "; making it again");
        return std::nullopt;
    }
    return payload;
}

bool DiskCache::Write(const CacheKey& key, std::span<const uint8_t> payload, Packing packing) const {
    const fs::path folder = folder_ / key.kind;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Dev("cache: cannot make ", folder.string(), ": ", ec.message());
        return false;
    }
    std::vector<uint8_t> file;
    if (packing == Packing::Packed) {
        // compressBound is the worst-case packed size, so incompressible data still fits; the
        // surplus is cut off after packing.
        file.resize(kHeaderBytes + ZSTD_compressBound(payload.size()));
        const size_t packed = ZSTD_compress(file.data() + kHeaderBytes, file.size() - kHeaderBytes, payload.data(), payload.size(), kPackLevel);
        if (ZSTD_isError(packed)) {
            Log::Dev("cache: cannot pack an entry for ", folder.string(), ": ", ZSTD_getErrorName(packed));
            return false;
        }
        file.resize(kHeaderBytes + packed);
    } else {
        file.resize(kHeaderBytes);
        file.insert(file.end(), payload.begin(), payload.end());
    }
    // Both limits are needed: a payload that packs well can make a small file and still exceed
    // what Read accepts once unpacked.
    if (file.size() > FileStore::kMaxFileBytes || payload.size() > kMaxPayloadBytes) {
        Log::Dev("cache: an entry of ", payload.size(), " bytes is too large to keep");  // it could never be read back
        return false;
    }
    std::vector<uint8_t> header(kMagic, kMagic + sizeof kMagic);
    // Same order as the fields of Header. The stored length leaves out the header, matching the
    // comparison in Read.
    for (uint64_t v : {key.version, key.content, Hash64(key.variant), uint64_t{payload.size()}, Hash64(payload),
                       static_cast<uint64_t>(packing), uint64_t{file.size() - kHeaderBytes}})
        Put(header, v);
    // Fills the 64 bytes that both branches left free at the front.
    std::memcpy(file.data(), header.data(), kHeaderBytes);
    // Unflushed is enough for a cache, since Read turns a damaged entry into a miss.
    return FileStore(folder).WriteAll(FileName(key), file, nullptr, Durability::Unflushed);
}

}  // namespace eng
