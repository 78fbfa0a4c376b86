/*
 * Appends MessagePack values to the caller's vector. The number methods test ranges from narrow to
 * wide and take the first code that fits, with Code laying out the multi-byte forms. A header
 * holds only a count, so the caller must follow it with that many elements, or pairs for a map.
 */
#include "data/MsgPackWriter.h"

#include <limits>

namespace kz {

void MsgPackWriter::Code(uint8_t code, uint64_t value, int bytes) {
    out_.push_back(code);
    // Starts at the highest byte: 300 in two bytes is 01 2C.
    for (int i = bytes - 1; i >= 0; --i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void MsgPackWriter::Int(int32_t v) {
    // The first two tests leave only -128 to -33 for the 0xD0 branch. The cast to a byte keeps the
    // low 8 bits, so -1 becomes 0xFF and -32 becomes 0xE0.
    if (v >= 0 && v <= 127) out_.push_back(static_cast<uint8_t>(v));
    else if (v >= -32 && v < 0) out_.push_back(static_cast<uint8_t>(v));  // 0xE0 + (v + 32)
    else if (v >= -128 && v < 128) Code(0xD0, static_cast<uint8_t>(v), 1);
    else if (v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())
        Code(0xD1, static_cast<uint16_t>(v), 2);
    else Code(0xD2, static_cast<uint32_t>(v), 4);
}

void MsgPackWriter::Long(int64_t v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        Int(static_cast<int32_t>(v));
    else Code(0xD3, static_cast<uint64_t>(v), 8);
}

void MsgPackWriter::UInt(uint64_t v) {
    if (v <= 127) out_.push_back(static_cast<uint8_t>(v));
    else if (v <= 0xFF) Code(0xCC, v, 1);
    else if (v <= 0xFFFF) Code(0xCD, v, 2);
    else if (v <= 0xFFFFFFFFu) Code(0xCE, v, 4);
    else Code(0xCF, v, 8);
}

void MsgPackWriter::Raw(std::string_view text) {
    // The length is in bytes, not characters: 31 gives 0xBF, 32 gives DA 00 20.
    const uint64_t n = text.size();
    if (n < 32) out_.push_back(static_cast<uint8_t>(0xA0 + n));
    else if (n <= 0xFFFF) Code(0xDA, n, 2);
    else Code(0xDB, n, 4);
    out_.insert(out_.end(), text.begin(), text.end());
}

void MsgPackWriter::ArrayHeader(uint32_t count) {
    if (count < 16) out_.push_back(static_cast<uint8_t>(0x90 + count));
    else if (count <= 0xFFFF) Code(0xDC, count, 2);
    else Code(0xDD, count, 4);
}

void MsgPackWriter::MapHeader(uint32_t count) {
    if (count < 16) out_.push_back(static_cast<uint8_t>(0x80 + count));
    else if (count <= 0xFFFF) Code(0xDE, count, 2);
    else Code(0xDF, count, 4);
}

}  // namespace kz
