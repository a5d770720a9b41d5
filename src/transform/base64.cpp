// base64.cpp — the body decoder: one pass, four sextets a group.
// Bits gather in a local accumulator and are stored when a group is complete;
// an incomplete last group stores the bytes it has begun, with the bits it
// has, exactly as OR-ing sextets into a zero-filled area would leave them.
#include "transform/base64.h"

#include "transform/base64_alphabet.h"

namespace ngscreen {

std::size_t decode_base64(byte_view in, byte* out) {
    in = cut_at_zero(in);
    const byte* p = in.data();
    const byte* end = p + in.size();
    std::size_t w = 0;
    std::uint32_t acc = 0;
    int k = 0;
    while (p < end) {
        // Fast path: four table characters in a row make a whole group.
        if (k == 0 && end - p >= 4) {
            const int a = base64_values[p[0]], b = base64_values[p[1]];
            const int c = base64_values[p[2]], d = base64_values[p[3]];
            if ((a | b | c | d) >= 0) {
                const std::uint32_t g = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) |
                                        (std::uint32_t(c) << 6) | std::uint32_t(d);
                out[w] = byte(g >> 16);
                out[w + 1] = byte(g >> 8);
                out[w + 2] = byte(g);
                w += 3;
                p += 4;
                continue;
            }
        }
        const int v = base64_values[*p++];
        if (v < 0) continue;  // outside the table: skipped, the group goes on
        acc = (acc << 6) | std::uint32_t(v);
        if (++k == 4) {
            out[w] = byte(acc >> 16);
            out[w + 1] = byte(acc >> 8);
            out[w + 2] = byte(acc);
            w += 3;
            acc = 0;
            k = 0;
        }
    }
    // An unfinished group: k sextets cover k bytes, the last of them holding
    // only the high bits that its sextet gave (the rest stay zero).
    if (k > 0) {
        const std::uint32_t g = acc << (6 * (4 - k));
        out[w] = byte(g >> 16);
        if (k >= 2) out[w + 1] = byte(g >> 8);
        if (k >= 3) out[w + 2] = byte(g);
        w += static_cast<std::size_t>(k);
    }
    return w;
}

}  // namespace ngscreen
