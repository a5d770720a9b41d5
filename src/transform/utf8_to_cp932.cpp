// utf8_to_cp932.cpp — one character per step: the lead byte gives the
// length and the bounds of the second byte, the rest must be continuation
// bytes; the scalar value goes through the CP932 table.
#include "transform/utf8_to_cp932.h"

#include "transform/cp932_tables.h"

namespace ngscreen {

std::size_t convert_utf8_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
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
        // Three bytes led by 0xE1-0xEC (kana, kanji, full-width forms: most
        // Japanese text): any two continuation bytes make a well-formed
        // character. Bounds: n - r >= 3 is checked first.
        if (c >= 0xE1 && c <= 0xEC && n - r >= 3 && (p[r + 1] & 0xC0) == 0x80 && (p[r + 2] & 0xC0) == 0x80) {
            const char32_t cp3 = static_cast<char32_t>((c & 0x0F) << 12 | (p[r + 1] & 0x3F) << 6 | (p[r + 2] & 0x3F));
            r += 3;
            if (const std::uint16_t code = cp932_from_unicode(cp3)) w += put_cp932(code, out + w, japanese_seen);
            continue;
        }
        // Length and the range of the second byte that keeps the sequence in
        // shortest form, off the surrogates and within U+10FFFF.
        std::size_t len = 0;
        byte lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        bool well_formed = len != 0 && n - r >= len && p[r + 1] >= lo && p[r + 1] <= hi;
        for (std::size_t k = 1; well_formed && k < len; ++k) {
            if ((p[r + k] & 0xC0) != 0x80) well_formed = false;
            cp = (cp << 6) | (p[r + k] & 0x3F);
        }
        if (!well_formed) {
            out[w++] = c;  // not UTF-8: the byte stays as it is
            ++r;
            continue;
        }
        r += len;  // the whole sequence is read before anything is written
        if (const std::uint16_t code = cp932_from_unicode(cp)) w += put_cp932(code, out + w, japanese_seen);
    }
    return w;
}

}  // namespace ngscreen
