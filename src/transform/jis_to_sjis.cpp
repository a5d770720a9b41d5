// jis_to_sjis.cpp — the designation state machine. In the ASCII state the
// run up to the next ESC is copied at once (memchr); in the double-byte
// states each step takes a pair.
#include "transform/jis_to_sjis.h"

namespace ngscreen {

namespace {

enum class jis_state { ascii, roman, jis1978, jis1983 };

constexpr byte esc = 0x1B;

bool roman_keeps(byte b) { return b <= 0x7E || (b >= 0xA1 && b <= 0xDF); }

}  // namespace

void convert_jis_pair(const byte in[2], byte out[2], bool& japanese_seen) {
    const unsigned b1 = in[0], b2 = in[1];
    // The halving works on the full value of b1 + 1: b1 = 0xFF gives
    // 0x80 + 0xB0, stored as 0x30.
    out[0] = byte(((b1 + 1) / 2 + (b1 < 0x5F ? 0x70 : 0xB0)) & 0xFF);
    if (b1 % 2 == 0)
        out[1] = byte((b2 + 0x7E) & 0xFF);
    else
        out[1] = byte((b2 + (b2 < 0x60 ? 0x1F : 0x20)) & 0xFF);
    japanese_seen = true;
}

std::size_t convert_jis_to_sjis(byte_view in, byte* out, bool& japanese_seen) {
    in = cut_at_zero(in);
    const byte* src = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    jis_state state = jis_state::ascii;
    while (r < n) {
        if (src[r] == esc && r + 2 < n && (src[r + 1] == '(' || src[r + 1] == '$')) {
            const byte kind = src[r + 1], final = src[r + 2];
            bool designation = true;
            if (kind == '(' && final == 'B') state = jis_state::ascii;
            else if (kind == '(' && final == 'J') state = jis_state::roman;
            else if (kind == '$' && final == '@') state = jis_state::jis1978;
            else if (kind == '$' && final == 'B') state = jis_state::jis1983;
            else designation = false;
            if (designation) {
                r += 3;
                continue;
            }
        }
        switch (state) {
            case jis_state::ascii: {
                // Copy through to the next ESC (the byte at r itself is data).
                const void* next = r + 1 < n ? std::memchr(src + r + 1, esc, n - r - 1) : nullptr;
                const std::size_t stop = next ? static_cast<std::size_t>(static_cast<const byte*>(next) - src) : n;
                if (out + w != src + r) std::memmove(out + w, src + r, stop - r);
                w += stop - r;
                r = stop;
                break;
            }
            case jis_state::roman:
                if (roman_keeps(src[r])) out[w++] = src[r];
                ++r;
                break;
            case jis_state::jis1978:
            case jis_state::jis1983:
                if (r + 1 >= n) return w;  // a lone first byte at the end is dropped
                {
                    const byte pair[2] = {src[r], src[r + 1]};
                    convert_jis_pair(pair, out + w, japanese_seen);
                }
                r += 2;
                w += 2;
                break;
        }
    }
    return w;
}

}  // namespace ngscreen
