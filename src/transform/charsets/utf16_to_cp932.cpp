// utf16_to_cp932.cpp — two bytes a code unit, one table lookup each; a
// character CP932 lacks goes through the fold table.
#include "transform/charsets/utf16_to_cp932.h"

#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/unicode_fold.h"

namespace ngscreen {

std::size_t convert_utf16_to_cp932(byte_view in, byte* out, bool big_endian, bool& japanese_seen) {
    std::size_t r = 0, w = 0;
    const std::size_t n = in.size();
    if (n >= 2 && ((in[0] == 0xFE && in[1] == 0xFF) || (in[0] == 0xFF && in[1] == 0xFE))) {
        big_endian = in[0] == 0xFE;
        r = 2;
    }
    const auto unit_at = [&](std::size_t at) {
        return big_endian ? static_cast<char32_t>(in[at] << 8 | in[at + 1]) : static_cast<char32_t>(in[at + 1] << 8 | in[at]);
    };
    while (n - r >= 2) {
        const char32_t unit = unit_at(r);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A pair is a character beyond U+FFFF, which CP932 cannot hold:
            // only its fold (a mathematical letter's plain letter), at most
            // four bytes for the four read. A lone surrogate is dropped.
            if (unit <= 0xDBFF && n - r >= 4 && unit_at(r + 2) >= 0xDC00 && unit_at(r + 2) <= 0xDFFF) {
                const char32_t c = 0x10000 + ((unit - 0xD800) << 10) + (unit_at(r + 2) - 0xDC00);
                r += 4;
                w += put_unicode_fold(c, out + w, japanese_seen);
            } else {
                r += 2;
            }
            continue;
        }
        r += 2;
        if (const std::uint16_t code = cp932_from_unicode(unit)) {
            w += put_cp932(code, out + w, japanese_seen);
            continue;
        }
        // A fold longer than the two bytes read would overtake the reading
        // in place: those (a few squared units such as U+33AA "kPa") are
        // dropped here.
        std::uint8_t fold[4];
        bool fold_japanese = false;
        const std::size_t k = put_unicode_fold(unit, fold, fold_japanese);
        if (k > 2) continue;
        for (std::size_t i = 0; i < k; ++i) out[w + i] = fold[i];
        w += k;
        if (fold_japanese) japanese_seen = true;
    }
    return w;
}

}  // namespace ngscreen
