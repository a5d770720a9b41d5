// sjis_to_cp932.cpp — one character per step, by its first byte.
#include "transform/charsets/sjis_to_cp932.h"

#include "base/sjis_lead.h"
#include "transform/charsets/cp932_tables.h"

namespace ngscreen {

namespace {

bool is_lead(byte b) { return is_sjis_lead(b); }
bool is_trail(byte b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace

std::size_t convert_sjis_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
    in = cut_at_zero(in);
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const byte c = p[r];
        // A pair needs a lead, a second byte inside the text and a valid trail; otherwise only
        // this byte is copied, and the next byte is tested again as a possible lead.
        if (is_lead(c) && n - r >= 2 && is_trail(p[r + 1])) {
            const std::uint16_t code = canonical_cp932(static_cast<std::uint16_t>(c << 8 | p[r + 1]));
            r += 2;
            // A zero code is a pair with no character: both bytes are consumed and nothing is
            // written, which keeps w at or behind r.
            if (code) w += put_cp932(code, out + w, japanese_seen);
        } else {
            out[w++] = c;
            ++r;
        }
    }
    return w;
}

}  // namespace ngscreen
