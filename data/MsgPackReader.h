#pragma once
// Reads the early MessagePack form that MsgPackWriter writes, accepting for each kind of value
// only its own codes (whatever their width):
//   Int     positive and negative one-byte forms, 0xD0, 0xD1, 0xD2
//   Long    what Int accepts, and 0xD3
//   UInt32  positive one-byte form, 0xCC, 0xCD, 0xCE
//   UInt64  what UInt32 accepts, and 0xCF
//   Bool    0xC2, 0xC3;  Raw 0xA0-0xBF, 0xDA, 0xDB;  Array 0x90-0x9F, 0xDC, 0xDD;  Map 0x80-0x8F, 0xDE, 0xDF
// Anything else, or data that ends early, throws SaveFormatError naming the byte offset. A count
// that could not fit in the bytes left is refused before anything is reserved for it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kz {

class MsgPackReader {
public:
    explicit MsgPackReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }

    /// Consumes a nil and answers true; leaves anything else in place.
    bool TryNil();
    bool Bool();
    int32_t Int() { return static_cast<int32_t>(Signed(false)); }
    int64_t Long() { return Signed(true); }
    uint32_t UInt32() { return static_cast<uint32_t>(Unsigned(false)); }
    uint64_t UInt64() { return Unsigned(true); }
    /// The bytes of a raw string, valid as long as the data.
    std::string_view Raw();
    uint32_t ArrayHeader();
    uint32_t MapHeader();

    [[noreturn]] void Fail(size_t at, const std::string& what) const;

private:
    int64_t Signed(bool wide);
    uint64_t Unsigned(bool wide);
    uint8_t Next(const char* expected);
    uint64_t BigEndian(int bytes, const char* expected);
    [[noreturn]] void WrongCode(size_t at, uint8_t code, const char* expected) const;
    void CheckCount(uint64_t count, uint64_t bytesEach, const char* what, const char* unit, size_t at) const;

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace kz
