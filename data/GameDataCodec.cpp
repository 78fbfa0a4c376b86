/*
 * Turns the save record into MessagePack bytes and back through one shared field walk,
 * GameDataClass::VisitFields, which hands a visitor each field's name and a reference to it.
 * Encoder writes a name and a value per call, so the walk fixes the order of the entries. Decoding
 * turns this round: for each key found in the data the walk runs again, and Decoder reads a value
 * only at the field whose name matches. Both visitors pick the wire form from the field's C++ type
 * at compile time, so their two type chains must cover the same types.
 */
#include "data/GameDataCodec.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/MsgPackReader.h"
#include "data/MsgPackWriter.h"
#include "data/SaveFormatError.h"

namespace kz {
namespace {

// Encoder and ReadDecimal both index their word arrays in this order, so moving a name here means
// moving the words in both.
constexpr const char* kDecimalKeys[4] = {"flags", "hi", "lo", "mid"};

struct Encoder {
    MsgPackWriter& w;

    template <class T>
    void operator()(const char* name, const T& field) {
        w.Raw(name);
        if constexpr (std::is_same_v<T, bool>) {
            w.Bool(field);
        } else if constexpr (std::is_same_v<T, uint64_t>) {
            w.UInt(field);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            w.Int(field);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            w.Long(field);
        } else if constexpr (std::is_same_v<T, Decimal>) {
            w.MapHeader(4);
            const uint32_t words[4] = {field.flags, field.hi, field.lo, field.mid};
            for (int i = 0; i < 4; ++i) {
                w.Raw(kDecimalKeys[i]);
                w.UInt(words[i]);
            }
        } else if constexpr (std::is_same_v<T, GameDataClass::IntArray>) {
            // A missing array and an empty one stay distinct in the file: nil for the first, a
            // header with count 0 (0x90) for the second.
            if (!field) {
                w.Nil();
                return;
            }
            w.ArrayHeader(static_cast<uint32_t>(field->size()));
            for (int32_t v : *field) w.Int(v);
        } else {
            // The condition depends on T, so it stops the build only when a field of an unhandled
            // type is actually visited.
            static_assert(sizeof(T) == 0, "no encoding for this field type");
        }
    }
};

Decimal ReadDecimal(MsgPackReader& r) {
    const size_t at = r.Position();
    const uint32_t n = r.MapHeader();
    if (n != 4) r.Fail(at, "a decimal is a map of 4 entries, found " + std::to_string(n));
    uint32_t words[4] = {};
    unsigned seen = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const size_t keyAt = r.Position();
        const std::string_view key = r.Raw();
        // The keys may come in any order; k ends at 4 when none matches.
        int k = 0;
        while (k < 4 && key != kDecimalKeys[k]) ++k;
        if (k == 4) r.Fail(keyAt, "\"" + std::string(key) + "\" is not a key of a decimal");
        // With exactly 4 entries, no unknown key and no repeat, reaching the end of the loop
        // proves that all four words were read, so no separate test for a missing key is needed.
        if (seen & (1u << k)) r.Fail(keyAt, "\"" + std::string(key) + "\" appears twice in a decimal");
        seen |= 1u << k;
        words[k] = r.UInt32();
    }
    const Decimal d{.lo = words[2], .mid = words[3], .hi = words[1], .flags = words[0]};
    if (!d.IsValid()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08x", d.flags);
        r.Fail(at, std::string("decimal flags ") + hex + " are not a sign and a scale of at most 28");
    }
    return d;
}

struct Decoder {
    explicit Decoder(MsgPackReader& reader) : r(reader) {}

    MsgPackReader& r;
    std::string_view key;
    size_t keyAt = 0;
    unsigned seen = 0;  // one bit per field
    unsigned index = 0;
    bool matched = false;

    template <class T>
    void operator()(const char* name, T& field) {
        // The index advances before the early return, so a field has the same bit on every walk:
        // the third field visited gets 1u << 2 = 4 whichever key is being looked up.
        const unsigned bit = 1u << index++;
        if (matched || key != name) return;
        matched = true;
        if (seen & bit) r.Fail(keyAt, std::string("\"") + name + "\" appears twice");
        seen |= bit;
        // SIZE_MAX means that no array element is being read. The array loop counts in this
        // variable so that the handler below can name the element that failed.
        size_t element = SIZE_MAX;
        try {
            if constexpr (std::is_same_v<T, bool>) {
                field = r.Bool();
            } else if constexpr (std::is_same_v<T, uint64_t>) {
                field = r.UInt64();
            } else if constexpr (std::is_same_v<T, int32_t>) {
                field = r.Int();
            } else if constexpr (std::is_same_v<T, int64_t>) {
                field = r.Long();
            } else if constexpr (std::is_same_v<T, Decimal>) {
                field = ReadDecimal(r);
            } else if constexpr (std::is_same_v<T, GameDataClass::IntArray>) {
                if (r.TryNil()) {
                    field.reset();
                    return;
                }
                const uint32_t n = r.ArrayHeader();
                // The array is created before its elements are read, so a count of 0 gives a
                // present, empty array. ArrayHeader has already checked the count against the
                // bytes left, which bounds the reserve.
                field.emplace();
                field->reserve(n);
                for (element = 0; element < n; ++element) field->push_back(r.Int());
            } else {
                static_assert(sizeof(T) == 0, "no decoding for this field type");
            }
        } catch (const SaveFormatError& e) {
            // Puts the field in front of the reader's message, as in "name[3]: byte 57: expected a
            // 32-bit integer, ...".
            std::string where = name;
            if (element != SIZE_MAX) where += "[" + std::to_string(element) + "]";
            throw SaveFormatError(where + ": " + e.what());
        }
    }
};

}  // namespace

void EncodeGameData(const GameDataClass& g, std::vector<uint8_t>& out) {
    MsgPackWriter w(out);
    // The count goes out before the fields do, so kFieldCount must equal the number of fields
    // VisitFields visits.
    w.MapHeader(GameDataClass::kFieldCount);
    GameDataClass::VisitFields(g, Encoder{w});
}

std::vector<uint8_t> EncodeGameData(const GameDataClass& g) {
    std::vector<uint8_t> out;
    out.reserve(512);
    EncodeGameData(g, out);
    return out;
}

GameDataClass DecodeGameData(std::span<const uint8_t> bytes) {
    if (bytes.empty()) throw SaveFormatError("no data");
    MsgPackReader r(bytes);
    // The copy has its own position, so the test for nil leaves r at the first byte for MapHeader.
    MsgPackReader peek = r;
    if (peek.TryNil()) throw SaveFormatError("byte 0: the record is nil");
    const uint32_t n = r.MapHeader();
    GameDataClass g;
    Decoder d(r);
    for (uint32_t i = 0; i < n; ++i) {
        d.keyAt = r.Position();
        try {
            d.key = r.Raw();
        } catch (const SaveFormatError& e) {
            throw SaveFormatError(std::string("a key: ") + e.what());
        }
        // These two start afresh for each key, while seen is kept for the whole map; that is how a
        // repeated key is noticed.
        d.index = 0;
        d.matched = false;
        GameDataClass::VisitFields(g, d);
        // An unmatched key has its value still unread, and the next turn would take that value for
        // a key.
        if (!d.matched) r.Fail(d.keyAt, "\"" + std::string(d.key) + "\" names no field of the record");
    }
    return g;
}

}  // namespace kz
