#pragma once
// Writes MessagePack in its early form, the one the save file uses: strings are of the raw family
// (no str8, bin or ext), and signed and unsigned numbers keep separate codes. Multi-byte numbers
// are big-endian.
//
//   Int   (int32)   0..127 one byte; -32..-1 one byte; -128..-33 0xD0; 16-bit 0xD1; else 0xD2.
//                   Non-negative values above 127 take the signed codes too (200 is D1 00 C8).
//   Long  (int64)   as Int within 32 bits, else 0xD3.
//   UInt  (uint64)  0..127 one byte; 0xCC, 0xCD, 0xCE by size; above 32 bits 0xCF.
//   Raw   0xA0 + length below 32; 0xDA + 16-bit length; 0xDB + 32-bit length.
//   Array 0x90 + count below 16; 0xDC; 0xDD.   Map 0x80 + count below 16; 0xDE; 0xDF.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kz {

class MsgPackWriter {
public:
    explicit MsgPackWriter(std::vector<uint8_t>& out) : out_(out) {}

    void Nil() { out_.push_back(0xC0); }
    void Bool(bool v) { out_.push_back(v ? 0xC3 : 0xC2); }
    void Int(int32_t v);
    void Long(int64_t v);
    void UInt(uint64_t v);
    void Raw(std::string_view text);
    void ArrayHeader(uint32_t count);
    void MapHeader(uint32_t count);

private:
    void Code(uint8_t code, uint64_t value, int bytes);
    std::vector<uint8_t>& out_;
};

}  // namespace kz
