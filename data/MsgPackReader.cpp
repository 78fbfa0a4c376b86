/*
 * Reads typed values from a byte span with one position that moves forward as bytes are consumed.
 * A typed read notes where it starts, takes a code byte through Next, and lets BigEndian gather
 * any multi-byte number that follows; a code of another kind goes to WrongCode. Failures end in
 * Fail, which throws and does not rewind, so after an error the reader may stand in the middle of
 * a value.
 */
#include "data/MsgPackReader.h"

#include <cstdio>

#include "data/SaveFormatError.h"

namespace kz {

void MsgPackReader::Fail(size_t at, const std::string& what) const {
    throw SaveFormatError("byte " + std::to_string(at) + ": " + what);
}

void MsgPackReader::WrongCode(size_t at, uint8_t code, const char* expected) const {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", code);
    Fail(at, std::string("expected ") + expected + ", found the code " + hex);
}

uint8_t MsgPackReader::Next(const char* expected) {
    if (pos_ >= bytes_.size()) Fail(pos_, std::string("expected ") + expected + ", found the end of the data");
    return bytes_[pos_++];
}

uint64_t MsgPackReader::BigEndian(int bytes, const char* expected) {
    // The length is checked before the first byte is taken. Bytes 01 2C then give (1 << 8) | 0x2C
    // = 300.
    if (Remaining() < static_cast<size_t>(bytes))
        Fail(pos_, std::string("expected ") + expected + ", found the end of the data");
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | bytes_[pos_++];
    return v;
}

void MsgPackReader::CheckCount(uint64_t count, uint64_t bytesEach, const char* what, const char* unit, size_t at) const {
    // bytesEach is the least an entry can take: one byte for an array element, two for a map's key
    // and value. With 7 bytes left, a map may claim at most 3 entries. The caller has consumed the
    // header by now, so Remaining() counts only what follows it.
    if (count > Remaining() / bytesEach)
        Fail(at, std::string(what) + " of " + std::to_string(count) + " " + unit + " cannot fit in the " +
                     std::to_string(Remaining()) + " bytes left");
}

bool MsgPackReader::TryNil() {
    // The end of the data answers false instead of failing; the read that follows reports it.
    if (pos_ < bytes_.size() && bytes_[pos_] == 0xC0) {
        ++pos_;
        return true;
    }
    return false;
}

bool MsgPackReader::Bool() {
    const size_t at = pos_;
    const uint8_t c = Next("true or false");
    if (c == 0xC2) return false;
    if (c == 0xC3) return true;
    WrongCode(at, c, "true or false");
}

int64_t MsgPackReader::Signed(bool wide) {
    const char* what = wide ? "a 64-bit integer" : "a 32-bit integer";
    const size_t at = pos_;
    const uint8_t c = Next(what);
    // The one-byte forms are the number's own two's complement: 0x7F is 127, 0xFF is -1, 0xE0 is
    // -32.
    if (c <= 0x7F || c >= 0xE0) return static_cast<int8_t>(c);
    switch (c) {
        // The cast to the payload's own width restores the sign before widening. D1 FF 38 holds
        // 65336, which as int16_t is -200.
        case 0xD0: return static_cast<int8_t>(BigEndian(1, what));
        case 0xD1: return static_cast<int16_t>(BigEndian(2, what));
        case 0xD2: return static_cast<int32_t>(BigEndian(4, what));
        case 0xD3:
            // A narrow read refuses 0xD3 even when the number would fit, so the cast in Int()
            // loses nothing.
            if (wide) return static_cast<int64_t>(BigEndian(8, what));
            break;
        default: break;
    }
    WrongCode(at, c, what);
}

uint64_t MsgPackReader::Unsigned(bool wide) {
    const char* what = wide ? "an unsigned 64-bit integer" : "an unsigned 32-bit integer";
    const size_t at = pos_;
    const uint8_t c = Next(what);
    // Codes from 0xE0 up, negative in Signed, are refused here, and payloads get no sign: CC C8 is
    // 200.
    if (c <= 0x7F) return c;
    switch (c) {
        case 0xCC: return BigEndian(1, what);
        case 0xCD: return BigEndian(2, what);
        case 0xCE: return BigEndian(4, what);
        case 0xCF:
            if (wide) return BigEndian(8, what);
            break;
        default: break;
    }
    WrongCode(at, c, what);
}

std::string_view MsgPackReader::Raw() {
    constexpr const char* kWhat = "a string";
    const size_t at = pos_;
    const uint8_t c = Next(kWhat);
    uint64_t n = 0;
    if (c >= 0xA0 && c <= 0xBF) n = c - 0xA0u;
    else if (c == 0xDA) n = BigEndian(2, kWhat);
    else if (c == 0xDB) n = BigEndian(4, kWhat);
    else WrongCode(at, c, kWhat);
    // Checked before the view is made, so the view cannot reach past the data. It points into the
    // buffer and copies nothing.
    CheckCount(n, 1, "a string", "bytes", at);
    const auto* p = reinterpret_cast<const char*>(bytes_.data() + pos_);
    pos_ += static_cast<size_t>(n);
    return {p, static_cast<size_t>(n)};
}

uint32_t MsgPackReader::ArrayHeader() {
    constexpr const char* kWhat = "an array";
    const size_t at = pos_;
    const uint8_t c = Next(kWhat);
    uint64_t n = 0;
    if (c >= 0x90 && c <= 0x9F) n = c - 0x90u;
    else if (c == 0xDC) n = BigEndian(2, kWhat);
    else if (c == 0xDD) n = BigEndian(4, kWhat);
    else WrongCode(at, c, kWhat);
    CheckCount(n, 1, "an array", "entries", at);
    return static_cast<uint32_t>(n);
}

uint32_t MsgPackReader::MapHeader() {
    constexpr const char* kWhat = "a map";
    const size_t at = pos_;
    const uint8_t c = Next(kWhat);
    uint64_t n = 0;
    if (c >= 0x80 && c <= 0x8F) n = c - 0x80u;
    else if (c == 0xDE) n = BigEndian(2, kWhat);
    else if (c == 0xDF) n = BigEndian(4, kWhat);
    else WrongCode(at, c, kWhat);
    // The count is of key and value pairs, not of single values.
    CheckCount(n, 2, "a map", "entries", at);
    return static_cast<uint32_t>(n);
}

}  // namespace kz
