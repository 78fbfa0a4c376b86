#pragma once
// The save file's plaintext: the record as one MessagePack map (MsgPackWriter's codes), an entry
// per field in declaration order, each keyed by the field's name. A decimal is a map of four
// unsigned 32-bit entries "flags", "hi", "lo", "mid" (in that order); a missing array is nil.
//
// Decoding reads one value from the front and ignores what follows (the cipher's zero padding).
// It is strict: the top value must be a map (nil is no record); every key must name a field, once;
// every value must have one of its field's own codes; a decimal must be a map of exactly its four
// keys with valid flags. Fields without an entry keep their zero value. Failures throw
// SaveFormatError with the field and the byte offset.
#include <cstdint>
#include <span>
#include <vector>

#include "data/GameDataClass.h"

namespace kz {

/// Appends the encoding of `g` to `out`.
void EncodeGameData(const GameDataClass& g, std::vector<uint8_t>& out);
std::vector<uint8_t> EncodeGameData(const GameDataClass& g);

GameDataClass DecodeGameData(std::span<const uint8_t> bytes);

}  // namespace kz
