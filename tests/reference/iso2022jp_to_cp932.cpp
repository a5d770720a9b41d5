// iso2022jp_to_cp932.cpp (reference) — a state, and designations as a list
// of strings, one step per byte or pair.
#include "reference/iso2022jp_to_cp932.h"

#include "reference/plain_text.h"

namespace ngscreen::reference {

namespace {

enum class state { ascii, katakana, jis0208, jis0212 };

struct designation {
    std::string_view bytes;
    state to;
};

// Tried in order against the rest of the text; none is a prefix of another, so the order never
// changes which matches, and an ESC that starts none of them is copied as data.
constexpr designation k_designations[] = {
    {"\x1b(B", state::ascii},     {"\x1b(J", state::ascii},     {"\x1b(H", state::ascii},
    {"\x1b(I", state::katakana},  {"\x1b$@", state::jis0208},   {"\x1b$B", state::jis0208},
    {"\x1b$(Q", state::jis0208},  {"\x1b$(B", state::jis0208},  {"\x1b$(D", state::jis0212},
};

bool jis_byte(char c) { return c >= 0x21 && c <= 0x7E; }

}  // namespace

reference_converted reference_iso2022jp_to_cp932(std::string_view in) {
    const std::string_view s = up_to_zero(in);
    reference_converted r;
    // saved holds the state at the moment of SO so that SI can return to it.
    state now = state::ascii, saved = state::ascii;
    bool shifted = false;  // after SO, before SI
    std::size_t i = 0;
    while (i < s.size()) {
        const std::string_view rest = s.substr(i);
        bool designated = false;
        for (const designation& d : k_designations) {
            if (rest.substr(0, d.bytes.size()) == d.bytes) {
                // A designation while shifted changes now but leaves shifted set, so a later SI
                // still restores the state saved at SO.
                now = d.to;
                i += d.bytes.size();
                designated = true;
                break;
            }
        }
        if (designated) continue;
        const char c = s[i];
        if (c == 0x0E) {  // SO: half-width katakana until SI; a second SO is dropped
            if (!shifted) saved = now, now = state::katakana, shifted = true;
            ++i;
            continue;
        }
        if (c == 0x0F) {  // SI: back to the state before SO; without SO, dropped
            if (shifted) now = saved, shifted = false;
            ++i;
            continue;
        }
        // A pair is taken only when both bytes lie in 0x21-0x7E; otherwise the byte falls through
        // and is copied, e.g. a space inside a kanji run or a lone last byte.
        if ((now == state::jis0208 || now == state::jis0212) && jis_byte(c) && i + 1 < s.size() && jis_byte(s[i + 1])) {
            const unsigned row = static_cast<unsigned char>(c), cell = static_cast<unsigned char>(s[i + 1]);
            const std::uint16_t code = now == state::jis0208
                                           ? reference_cp932_from_jis0208(row, cell)
                                           : reference_cp932_from_jisx0212(static_cast<std::uint16_t>(row * 256 + cell));
            // Only codes above 0xFF mark the text Japanese; a zero code writes nothing but the
            // pair is still consumed.
            if (code > 0xFF) r.japanese_seen = true;
            if (code) r.text += reference_cp932_bytes(code);
            i += 2;
            continue;
        }
        // In the katakana state 0x21-0x5F moves up by 0x80, e.g. 0x31 becomes 0xB1; every other
        // byte, and every byte in the ascii state, is copied.
        if (now == state::katakana && c >= 0x21 && c <= 0x5F) r.text += static_cast<char>(c + 0x80);
        else r.text += c;
        ++i;
    }
    return r;
}

}  // namespace ngscreen::reference
