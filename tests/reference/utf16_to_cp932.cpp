// utf16_to_cp932.cpp (reference) — the mark first, then a code unit a step.
#include "reference/utf16_to_cp932.h"

namespace ngscreen::reference {

reference_converted reference_utf16_to_cp932(std::string_view in, bool big_endian) {
    reference_converted r;
    if (in.substr(0, 2) == "\xFE\xFF") big_endian = true, in.remove_prefix(2);
    else if (in.substr(0, 2) == "\xFF\xFE") big_endian = false, in.remove_prefix(2);
    for (std::size_t i = 0; i + 2 <= in.size(); i += 2) {
        const unsigned a = static_cast<unsigned char>(in[i]), b = static_cast<unsigned char>(in[i + 1]);
        const char32_t unit = big_endian ? a * 256 + b : b * 256 + a;
        if (unit >= 0xD800 && unit < 0xE000) continue;
        const std::uint16_t code = reference_cp932_from_unicode(unit);
        if (code > 0xFF) r.japanese_seen = true;
        if (code) r.text += reference_cp932_bytes(code);
    }
    return r;
}

}  // namespace ngscreen::reference
