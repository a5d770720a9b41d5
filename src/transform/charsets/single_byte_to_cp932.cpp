// single_byte_to_cp932.cpp — a table read and a CP932 lookup a high byte.
#include "transform/charsets/single_byte_to_cp932.h"

#include <cstdint>
#include <iterator>

#include "transform/charsets/cp932_tables.h"

namespace ngscreen {

namespace {

// One row per encoding, indexed by byte minus 0x80; an entry is the byte's Unicode value, 0 where
// the byte has none.
constexpr std::uint16_t k_tables[][128] = {
#include "transform/charsets/single_byte_data.inc"
};

}  // namespace

char32_t single_byte_unicode(unsigned table, byte b) {
    // ASCII returns itself even for an unknown table; a high byte in an unknown table gives 0, so
    // the array is never read out of range.
    if (table >= std::size(k_tables) || b < 0x80) return b < 0x80 ? b : 0;
    return k_tables[table][b - 0x80];
}

std::size_t convert_single_byte_to_cp932(byte_view in, byte* out, unsigned table) {
    in = cut_at_zero(in);
    // An unknown table number falls back to table 0 instead of reading past the array.
    if (table >= std::size(k_tables)) table = 0;
    const std::uint16_t* t = k_tables[table];
    std::size_t w = 0;
    for (const byte c : in) {
        if (c < 0x80) {
            out[w++] = c;
            continue;
        }
        const std::uint16_t code = t[c - 0x80] ? cp932_from_unicode(t[c - 0x80]) : 0;
        // Only a one-byte CP932 code is written, so w never passes the read position and in-place
        // conversion holds; a two-byte code such as 0x8140 is dropped.
        if (code != 0 && code <= 0xFF) out[w++] = static_cast<byte>(code);
    }
    return w;
}

}  // namespace ngscreen
