// libFuzzer target: the save file's decoder on arbitrary plaintext (what deciphering a damaged or
// hand-made file can give). Nothing may crash, hang or read out of bounds; whatever decodes must
// encode to a file that decodes to the same record, and encode again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/GameDataCodec.h"
#include "data/RecordShape.h"
#include "data/SaveFormatError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kz::GameDataClass g;
    try {
        g = kz::DecodeGameData(std::span<const uint8_t>(data, size));
    } catch (const kz::SaveFormatError&) {
        return 0;
    }
    (void)kz::CheckRecordShape(g);
    const std::vector<uint8_t> encoded = kz::EncodeGameData(g);
    const kz::GameDataClass again = kz::DecodeGameData(encoded);  // must not throw
    if (!(again == g)) __builtin_trap();
    if (kz::EncodeGameData(again) != encoded) __builtin_trap();
    return 0;
}
