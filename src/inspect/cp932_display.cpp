// cp932_display.cpp — a scan from a character start, a table look-up for
// each character that is not ASCII.
#include "inspect/cp932_display.h"

#include "base/sjis_lead.h"
#include "inspect/cp932_text.h"
#include "transform/charsets/cp932_tables.h"

namespace ngscreen {

namespace {

// A single byte in 0xA1-0xDF is the only lone non-ASCII byte that is looked up; every other lone
// byte of 0x80 or above is shown in hex.
bool is_half_width_katakana(byte b) { return b >= 0xA1 && b <= 0xDF; }

// The character of a one- or two-byte sequence, or 0 when it has none.
char32_t character_of(byte_view sequence) {
    if (sequence.size() == 1) return unicode_from_cp932(sequence[0]);
    const byte lead = sequence[0], trail = sequence[1];
    // The pair is looked up as one 16-bit code, lead byte high (82 A0 is 0x82A0). Only a pair the
    // table lacks reaches the private-use arithmetic, which skips trail 0x7F: F0 40 gives U+E000,
    // F0 80 gives U+E03F, F9 FC gives U+E757.
    if (const char32_t c = unicode_from_cp932(static_cast<std::uint16_t>(lead << 8 | trail)); c != 0) return c;
    // The user-defined rows: 188 cells a lead byte, in private use.
    if (lead >= 0xF0 && lead <= 0xF9 && trail >= 0x40 && trail <= 0xFC && trail != 0x7F)
        return static_cast<char32_t>(0xE000 + (lead - 0xF0) * 188 + (trail - 0x40) - (trail > 0x7F ? 1 : 0));
    // A lead byte outside F0-F9, or a trail outside the ranges, has no character: its caller shows
    // each byte in hex.
    return 0;
}

// A character that would move the cursor or ring a bell is shown in hex.
bool is_control(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

}  // namespace

// High nibble first, always four characters ("<85>"), which is why a hex byte counts four columns
// below.
void append_hex_mark(std::string& out, byte b) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '<';
    out += digits[b >> 4];
    out += digits[b & 0x0F];
    out += '>';
}

std::vector<display_unit> cp932_display_units(byte_view text, std::size_t from, std::size_t to,
                                              display_target target) {
    std::vector<display_unit> result;
    // Only `to` is clamped. The loop tests only the start of a unit, and a pair's second byte is
    // checked against the text's end, so the last unit may end past `to`.
    if (to > text.size()) to = text.size();
    std::size_t i = from;
    while (i < to) {
        display_unit u;
        u.offset = i;
        const byte b = text[i];
        // Bytes 0x00-0x1F and 0x7F are neither lead bytes nor katakana, so they get no look-up and
        // become hex marks in the else branch.
        if (b >= 0x20 && b < 0x7F) {
            u.length = 1;
            u.shown = std::string(1, static_cast<char>(b));
            u.columns = 1;
        } else {
            const bool pair = is_sjis_lead(b) && i + 1 < text.size();
            u.length = pair ? 2 : 1;
            const byte_view sequence = text.subspan(i, u.length);
            // A lone 0x80, 0xA0 or 0xFD-0xFF, or a lead byte at the text's last byte, skips the
            // look-up with c = 0. An unassigned pair still takes both bytes, so it shows as two
            // marks of 8 columns.
            const char32_t c = pair || is_half_width_katakana(b) ? character_of(sequence) : 0;
            if (c != 0 && !is_control(c)) {
                // A Shift_JIS target copies the original bytes; a UTF-8 target re-encodes the
                // character.
                u.shown = target == display_target::shift_jis ? std::string(as_chars(sequence)) : list::encode_utf8(c);
                u.columns = pair ? 2 : 1;
            } else {
                for (std::size_t k = 0; k < u.length; ++k) append_hex_mark(u.shown, text[i + k]);
                u.columns = static_cast<int>(4 * u.length);
            }
        }
        i += u.length;
        result.push_back(std::move(u));
    }
    return result;
}

std::string cp932_display(byte_view text, display_target target) {
    std::string s;
    for (const display_unit& u : cp932_display_units(text, 0, text.size(), target)) s += u.shown;
    return s;
}

std::string list_word_display(byte_view written, bool utf8, display_target target) {
    if (!utf8) return cp932_display(written, target);
    const list::cp932_conversion converted = list::utf8_to_cp932(written);
    // Only a word that converts to CP932 in full goes through the CP932 path. A word that stops
    // falls through and is shown as its UTF-8 bytes, even for a Shift_JIS target.
    if (target == display_target::shift_jis && !converted.stopped_at) return cp932_display(converted.bytes, target);
    std::string s;
    s.reserve(written.size());
    // Bad bytes and control characters are hex-marked byte by byte. A C1 control written as C2 85
    // shows as "<C2><85>".
    for (const list::text_char& c : list::decode_utf8(written)) {
        if (c.valid && !is_control(c.code))
            s.append(as_chars(written.subspan(c.offset, c.length)));
        else
            for (std::size_t k = 0; k < c.length; ++k) append_hex_mark(s, written[c.offset + k]);
    }
    return s;
}

}  // namespace ngscreen
