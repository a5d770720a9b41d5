// utf16_to_cp932.cpp (reference) — the mark first, then a code unit a step.
#include "reference/utf16_to_cp932.h"

namespace ngscreen::reference {

reference_converted reference_utf16_to_cp932(std::string_view in, bool big_endian) {
    reference_converted r;
    if (in.substr(0, 2) == "\xFE\xFF") big_endian = true, in.remove_prefix(2);
    else if (in.substr(0, 2) == "\xFF\xFE") big_endian = false, in.remove_prefix(2);
    const auto unit_at = [&](std::size_t i) -> char32_t {
        const unsigned a = static_cast<unsigned char>(in[i]), b = static_cast<unsigned char>(in[i + 1]);
        return big_endian ? a * 256 + b : b * 256 + a;
    };
    // Folds are written whole or not at all; a two-byte fold's first byte
    // tells whether it is Japanese text.
    const auto put_fold = [&](const std::string& fold) {
        r.text += fold;
        for (std::size_t k = 0; k < fold.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(fold[k]);
            if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
                r.japanese_seen = true;
                ++k;
            }
        }
    };
    for (std::size_t i = 0; i + 2 <= in.size();) {
        const char32_t unit = unit_at(i);
        i += 2;
        if (unit >= 0xDC00 && unit < 0xE000) continue;  // a low surrogate alone
        if (unit >= 0xD800 && unit < 0xDC00) {
            // A high surrogate and a low one are one character beyond
            // U+FFFF: only its fold can be written.
            if (i + 2 <= in.size() && unit_at(i) >= 0xDC00 && unit_at(i) < 0xE000) {
                put_fold(reference_unicode_fold(0x10000 + (unit - 0xD800) * 0x400 + (unit_at(i) - 0xDC00)));
                i += 2;
            }
            continue;
        }
        const std::uint16_t code = reference_cp932_from_unicode(unit);
        if (code > 0xFF) r.japanese_seen = true;
        if (code) {
            r.text += reference_cp932_bytes(code);
        } else if (const std::string fold = reference_unicode_fold(unit); fold.size() <= 2) {
            put_fold(fold);  // a longer one would not fit where two bytes were read
        }
    }
    return r;
}

}  // namespace ngscreen::reference
