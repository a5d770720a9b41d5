// jis_to_sjis.cpp — the state machine a byte at a time, each pair by the
// arithmetic written out.
#include "reference/jis_to_sjis.h"

#include "reference/plain_text.h"

namespace ngscreen::reference {

// japanese_seen is only ever set, never cleared, so one flag can gather the result of several
// calls.
std::string reference_convert_jis_to_sjis(std::string_view in_raw, bool& japanese_seen) {
    const std::string_view in = up_to_zero(in_raw);
    enum { ascii, roman, kanji } state = ascii;
    std::string out;
    std::size_t r = 0;
    while (r < in.size()) {
        // All three bytes of a designation must be present; an ESC among the last two bytes is
        // handled by the current state as data.
        if (in[r] == '\x1b' && r + 2 < in.size()) {
            const std::string_view d = in.substr(r + 1, 2);
            if (d == "(B" || d == "(J" || d == "$@" || d == "$B") {
                // ESC $ @ and ESC $ B both select the same double-byte state.
                state = d == "(B" ? ascii : d == "(J" ? roman : kanji;
                r += 3;
                continue;
            }
        }
        const unsigned c = static_cast<unsigned char>(in[r]);
        if (state == ascii) {
            out += static_cast<char>(c);
            ++r;
        } else if (state == roman) {
            // In the roman state bytes 0x7F-0xA0 and 0xE0-0xFF are dropped.
            if (c <= 0x7E || (c >= 0xA1 && c <= 0xDF)) out += static_cast<char>(c);
            ++r;
        } else {
            if (r + 1 >= in.size()) break;  // a lone first byte at the end is dropped
            const unsigned b1 = c, b2 = static_cast<unsigned char>(in[r + 1]);
            // Worked: 24 22 has b1 0x24, so s1 is 0x25/2 + 0x70 = 0x82; b1 is even, so s2 is 0x22
            // + 0x7E = 0xA0.
            const unsigned s1 = (b1 + 1) / 2 + (b1 < 0x5F ? 0x70 : 0xB0);
            unsigned s2;
            // An odd row adds 0x1F below 0x60 and 0x20 from it, passing over 0x7F; e.g. 30 21
            // gives s1 0x88 and s2 0x40.
            if (b1 % 2 == 1) s2 = b2 + (b2 < 0x60 ? 0x1F : 0x20);
            else s2 = b2 + 0x7E;
            // The pair's bytes are not range-checked, so any two bytes convert and the result is
            // kept to its low eight bits.
            out += static_cast<char>(s1 & 0xFF);
            out += static_cast<char>(s2 & 0xFF);
            japanese_seen = true;
            r += 2;
        }
    }
    return out;
}

}  // namespace ngscreen::reference
