// euc_jp_to_cp932.cpp — one character per step, by its first byte.
#include "transform/charsets/euc_jp_to_cp932.h"

#include "transform/charsets/cp932_tables.h"

namespace ngscreen {

namespace {

// The byte range 0xA1-0xFE, used for both bytes of a JIS X 0208 pair and for the last two bytes of
// a JIS X 0212 triple.
bool is_euc_byte(byte b) { return b >= 0xA1 && b <= 0xFE; }

}  // namespace

std::size_t convert_euc_jp_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
    in = cut_at_zero(in);
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const byte c = p[r];
        // Each branch checks that enough bytes remain before reading them. A 0x8E or 0x8F without
        // valid following bytes falls through to the last branch and is copied.
        if (c == 0x8E && n - r >= 2 && p[r + 1] >= 0xA1 && p[r + 1] <= 0xDF) {
            out[w++] = p[r + 1];
            r += 2;
        } else if (c == 0x8F && n - r >= 3 && is_euc_byte(p[r + 1]) && is_euc_byte(p[r + 2])) {
            // Subtracting 0x80 from each byte gives the JIS row and cell: 8F B0 A9 gives 0x3029,
            // which maps to FA 68.
            const std::uint16_t jis = static_cast<std::uint16_t>((p[r + 1] - 0x80) << 8 | (p[r + 2] - 0x80));
            r += 3;
            // A position with no CP932 code still consumes its three bytes and writes nothing.
            if (const std::uint16_t code = cp932_from_jisx0212(jis)) w += put_cp932(code, out + w, japanese_seen);
        } else if (is_euc_byte(c) && n - r >= 2 && is_euc_byte(p[r + 1])) {
            const std::uint16_t code = cp932_from_jis0208(c - 0x80u, p[r + 1] - 0x80u);
            r += 2;
            if (code) w += put_cp932(code, out + w, japanese_seen);
        } else {
            out[w++] = c;  // ASCII, or a byte that starts no EUC-JP character
            ++r;
        }
    }
    return w;
}

}  // namespace ngscreen
