// iso2022jp_to_cp932.cpp — a designation at the read position switches the
// state; otherwise the state decides what one step reads and writes.
#include "transform/iso2022jp_to_cp932.h"

#include "transform/cp932_tables.h"

namespace ngscreen {

namespace {

// The decoding state; each call starts in ascii and only a designation changes it.
enum class jis_state { ascii, katakana, jis0208, jis0212 };

struct designation {
    std::string_view bytes;
    jis_state state;
};

// Escape sequences and the state each selects, tried in order at every ESC; the first whose bytes
// match is taken.
constexpr designation k_designations[] = {
    {"\x1b(B", jis_state::ascii},   {"\x1b(J", jis_state::ascii},   {"\x1b(H", jis_state::ascii},
    {"\x1b(I", jis_state::katakana}, {"\x1b$@", jis_state::jis0208}, {"\x1b$B", jis_state::jis0208},
    {"\x1b$(Q", jis_state::jis0208}, {"\x1b$(B", jis_state::jis0208}, {"\x1b$(D", jis_state::jis0212},
};

bool is_jis_byte(byte b) { return b >= 0x21 && b <= 0x7E; }

}  // namespace

std::size_t convert_iso2022jp_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
    in = cut_at_zero(in);
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    jis_state state = jis_state::ascii;
    while (r < n) {
        const byte c = p[r];
        if (c == 0x1B) {
            bool designated = false;
            for (const designation& d : k_designations) {
                if (starts_with(in.subspan(r), bytes_of(d.bytes))) {
                    state = d.state;
                    r += d.bytes.size();
                    designated = true;
                    break;
                }
            }
            // A recognised designation writes nothing; the read position moves past its bytes.
            if (designated) continue;
            out[w++] = c;  // an escape sequence this converter does not know
            ++r;
            continue;
        }
        // A pair is read only in a double-byte state, with both bytes in 0x21-0x7E and two bytes
        // left; otherwise the byte falls through to the single-byte copy below.
        if ((state == jis_state::jis0208 || state == jis_state::jis0212) && is_jis_byte(c) && n - r >= 2 &&
            is_jis_byte(p[r + 1])) {
            const std::uint16_t code = state == jis_state::jis0208
                                           ? cp932_from_jis0208(c, p[r + 1])
                                           : cp932_from_jisx0212(static_cast<std::uint16_t>(c << 8 | p[r + 1]));
            r += 2;
            // A zero code drops the pair without output; otherwise w advances by what put_cp932
            // returns.
            if (code) w += put_cp932(code, out + w, japanese_seen);
            continue;
        }
        // In the katakana state, 0x21-0x5F moves up by 0x80 (0x21 becomes 0xA1); every other byte
        // is copied unchanged.
        out[w++] = state == jis_state::katakana && c >= 0x21 && c <= 0x5F ? static_cast<byte>(c + 0x80) : c;
        ++r;
    }
    return w;
}

}  // namespace ngscreen
