// gb18030_to_cp932.cpp — the standard's gb18030 decoder over a byte span:
// its three state bytes are positions in the input, and "prepend to the
// stream" is a step back of the read position.
#include "transform/charsets/gb18030_to_cp932.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/unicode_fold.h"

namespace ngscreen {

namespace {

#include "transform/charsets/gb18030_data.inc"

bool in_range(byte b, byte lo, byte hi) { return b >= lo && b <= hi; }

// CP932 code of two-byte pointer `pointer` (0-23939); 0 for none.
std::uint16_t two_byte_code(unsigned pointer) {
    return k_gb18030_rows[k_gb18030_row_of[pointer / 190]][pointer % 190];
}
bool defined(unsigned pointer) { return (k_gb18030_defined[pointer / 8] >> (pointer % 8)) & 1; }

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
    in = cut_at_zero(in);
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const byte c = p[r];
        if (c < 0x80) {
            out[w++] = c;
            ++r;
            continue;
        }
        if (c == 0x80 || c == 0xFF) {  // the euro sign (no CP932 byte), or no character
            ++r;
            continue;
        }
        // c is a lead.
        if (n - r < 2) break;  // cut by the end
        const byte b2 = p[r + 1];
        if (in_range(b2, 0x30, 0x39)) {
            if (n - r < 3) break;
            const byte b3 = p[r + 2];
            if (!in_range(b3, 0x81, 0xFE)) {
                r += 1;  // the digit and b3 are read again
                continue;
            }
            if (n - r < 4) break;
            const byte b4 = p[r + 3];
            if (!in_range(b4, 0x30, 0x39)) {
                r += 1;  // the digit, b3 and b4 are read again
                continue;
            }
            const std::uint32_t pointer =
                (((c - 0x81u) * 10 + (b2 - 0x30u)) * 126 + (b3 - 0x81u)) * 10 + (b4 - 0x30u);
            r += 4;
            const char32_t u = gb18030_ranges_code_point(pointer);
            if (const std::uint16_t code = u ? cp932_from_unicode(u) : 0) w += put_cp932(code, out + w, japanese_seen);
            else if (u) w += put_unicode_fold(u, out + w, japanese_seen);  // at most four bytes, as read
            continue;
        }
        if (in_range(b2, 0x40, 0x7E) || in_range(b2, 0x80, 0xFE)) {
            const unsigned pointer = (c - 0x81u) * 190 + (b2 - (b2 < 0x7F ? 0x40u : 0x41u));
            if (defined(pointer)) {
                r += 2;
                if (const std::uint16_t code = two_byte_code(pointer)) w += put_cp932(code, out + w, japanese_seen);
                continue;
            }
        }
        // No character: the lead goes; an ASCII second byte is read again.
        r += b2 < 0x80 ? 1 : 2;
    }
    return w;
}

}  // namespace ngscreen
