// big5_to_cp932.cpp — the standard's Big5 decoder over a byte span: its lead
// is the byte before the read position, and "prepend to the stream" is not
// stepping past the trail.
#include "transform/charsets/big5_to_cp932.h"

#include <cstdint>

#include "transform/charsets/cp932_tables.h"

namespace ngscreen {

namespace {

#include "transform/charsets/big5_data.inc"

bool defined(unsigned pointer) { return (k_big5_defined[pointer / 8] >> (pointer % 8)) & 1; }

}  // namespace

std::size_t convert_big5_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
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
        if (c == 0x80 || c == 0xFF || n - r < 2) {  // no lead, or a lead cut by the end
            ++r;
            continue;
        }
        const byte t = p[r + 1];
        if ((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE)) {
            const unsigned pointer = (c - 0x81u) * 157 + (t - (t < 0x7F ? 0x40u : 0x62u));
            // 1133, 1135, 1164 and 1166 are two characters each, both outside
            // CP932; the index gives them none, and they end their code whole.
            if (pointer == 1133 || pointer == 1135 || pointer == 1164 || pointer == 1166) {
                r += 2;
                continue;
            }
            if (defined(pointer)) {
                r += 2;
                const std::uint16_t code = k_big5_rows[k_big5_row_of[pointer / 157]][pointer % 157];
                if (code) w += put_cp932(code, out + w, japanese_seen);
                continue;
            }
        }
        r += t < 0x80 ? 1 : 2;  // the lead goes; an ASCII trail is read again
    }
    return w;
}

}  // namespace ngscreen
