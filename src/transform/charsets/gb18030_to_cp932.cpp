// gb18030_to_cp932.cpp — the standard's gb18030 decoder: two_byte_decoder.h's
// loop with gb18030's trail range, pointer and index, and its four-byte codes
// read before the two-byte one (their state bytes positions in the input,
// "prepend to the stream" a step back of the read position).
#include "transform/charsets/gb18030_to_cp932.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/two_byte_decoder.h"
#include "transform/charsets/unicode_fold.h"

namespace ngscreen {

namespace {

#include "transform/charsets/gb18030_data.inc"

bool in_range(byte b, byte lo, byte hi) { return b >= lo && b <= hi; }

// gb18030: a lead and a digit begin a four-byte code; otherwise trail
// 0x40-0x7E or 0x80-0xFE, 190 trails a lead. (0x80, the euro sign, has no
// CP932 byte and goes as the loop drops it.)
struct gb18030 {
    // The four-byte code at p (p[0] a lead, left >= 2), when p[1] is a digit.
    static two_byte::step before_two_byte(const byte* p, std::size_t left, byte* out, bool& japanese_seen) {
        const byte c = p[0], b2 = p[1];
        if (!in_range(b2, 0x30, 0x39)) return {};
        if (left < 3) return {.stop = true};
        const byte b3 = p[2];
        if (!in_range(b3, 0x81, 0xFE)) return {.used = 1};  // the digit and b3 are read again
        if (left < 4) return {.stop = true};
        const byte b4 = p[3];
        if (!in_range(b4, 0x30, 0x39)) return {.used = 1};  // the digit, b3 and b4 are read again
        const std::uint32_t pointer =
            (((c - 0x81u) * 10 + (b2 - 0x30u)) * 126 + (b3 - 0x81u)) * 10 + (b4 - 0x30u);
        std::size_t w = 0;
        const char32_t u = gb18030_ranges_code_point(pointer);
        if (const std::uint16_t code = u ? cp932_from_unicode(u) : 0) w += put_cp932(code, out + w, japanese_seen);
        else if (u) w += put_unicode_fold(u, out + w, japanese_seen);  // at most four bytes, as read
        return {.used = 4, .written = w};
    }
    static bool trail(byte t) { return in_range(t, 0x40, 0x7E) || in_range(t, 0x80, 0xFE); }
    static unsigned pointer(byte lead, byte t) { return (lead - 0x81u) * 190 + (t - (t < 0x7F ? 0x40u : 0x41u)); }
    static bool defined(unsigned pointer) { return (k_gb18030_defined[pointer / 8] >> (pointer % 8)) & 1; }
    // CP932 code of two-byte pointer `pointer` (0-23939); 0 for none.
    static std::uint16_t code(unsigned pointer) {
        return k_gb18030_rows[k_gb18030_row_of[pointer / 190]][pointer % 190];
    }
    static bool dropped_whole(unsigned) { return false; }
};

}  // namespace

char32_t gb18030_ranges_code_point(std::uint32_t pointer) {
    if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return 0;
    if (pointer >= 189000) return static_cast<char32_t>(0x10000 + (pointer - 189000));
    if (pointer == 7457) return 0xE7C7;
    // The last range starting at or before the pointer.
    const auto* it = std::upper_bound(std::begin(k_gb18030_ranges), std::end(k_gb18030_ranges), pointer,
                                      [](std::uint32_t p, const std::uint32_t (&r)[2]) { return p < r[0]; });
    --it;  // the first range starts at pointer 0
    return static_cast<char32_t>((*it)[1] + (pointer - (*it)[0]));
}

std::size_t convert_gb18030_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
    return two_byte::decode<gb18030>(in, out, japanese_seen);
}

}  // namespace ngscreen
