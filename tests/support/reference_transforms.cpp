// reference_transforms.cpp — the rules, one byte at a time.
#include "support/reference_transforms.h"

#include <cstring>

namespace ngscreen::testing {

namespace {

// With no zero byte, find returns npos and the whole view is kept.
std::string_view up_to_zero(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

// Starts in ascii. A designation is recognised only where a step begins and when all three of its
// bytes are present.
std::string reference_convert_jis_to_sjis(std::string_view in, bool& japanese_seen) {
    in = up_to_zero(in);
    enum { ascii, roman, kanji } state = ascii;
    std::string out;
    std::size_t r = 0;
    while (r < in.size()) {
        if (in[r] == '\x1b' && r + 2 < in.size()) {
            const std::string_view d = in.substr(r + 1, 2);
            if (d == "(B" || d == "(J" || d == "$@" || d == "$B") {
                state = d == "(B" ? ascii : d == "(J" ? roman : kanji;
                r += 3;
                continue;
            }
        }
        const unsigned c = static_cast<unsigned char>(in[r]);
        if (state == ascii) {
            out += char(c);
            ++r;
        } else if (state == roman) {
            // In roman, bytes outside 0x00-0x7E and 0xA1-0xDF are dropped.
            if (c <= 0x7E || (c >= 0xA1 && c <= 0xDF)) out += char(c);
            ++r;
        } else {
            // A pair cut off by the end of the input loses its lone first byte.
            if (r + 1 >= in.size()) break;
            const unsigned b1 = c, b2 = static_cast<unsigned char>(in[r + 1]);
            // Pair arithmetic: for example, JIS 21 21 gives s1 = 0x22/2 + 0x70 = 0x81, and since
            // b1 is odd and b2 < 0x60, s2 = 0x21 + 0x1F = 0x40, so the output is 81 40.
            unsigned s1 = (b1 + 1) / 2 + (b1 < 0x5F ? 0x70 : 0xB0);
            unsigned s2;
            if (b1 % 2 == 1) s2 = b2 + (b2 < 0x60 ? 0x1F : 0x20);
            else s2 = b2 + 0x7E;
            // Masking keeps out-of-range results to their low byte, which is the "modulo 256"
            // rule.
            out += char(s1 & 0xFF);
            out += char(s2 & 0xFF);
            japanese_seen = true;
            r += 2;
        }
    }
    return out;
}

std::string reference_decode_base64(std::string_view in) {
    in = up_to_zero(in);
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    std::string out;
    std::size_t p = 0;  // first byte of the current group
    int k = 0;          // sextets taken into it
    for (char ch : in) {
        // strchr would match a zero byte at the table's terminator, so a zero byte is ruled out
        // first.
        const char* at = ch ? std::strchr(table, ch) : nullptr;
        if (!at) continue;
        const unsigned v = at - table == 64 ? 0 : static_cast<unsigned>(at - table);
        // A zeroed group is added before the first sextet touches it, so each sextet can be OR-ed
        // into place.
        if (out.size() < p + 3) out.resize(p + 3, '\0');
        unsigned char* g = reinterpret_cast<unsigned char*>(out.data() + p);
        // For example, "TWFu" gives sextets 19, 22, 5, 46. These produce 19<<2 | 22>>4 = 0x4D,
        // (22&15)<<4 | 5>>2 = 0x61, and (5&3)<<6 | 46 = 0x6E.
        if (k == 0) g[0] |= v << 2;
        else if (k == 1) g[0] |= v >> 4, g[1] |= (v & 15) << 4;
        else if (k == 2) g[1] |= v >> 2, g[2] |= (v & 3) << 6;
        else g[2] |= v;
        if (++k == 4) k = 0, p += 3;
    }
    // The bytes of an unfinished group that its sextets began: k of them.
    out.resize(p + static_cast<std::size_t>(k));
    // "TQ" leaves k = 2 and yields 4D 00. "TQ==" completes the group with two zero sextets and
    // yields 4D 00 00.
    return out;
}

}  // namespace ngscreen::testing
