// utf16_to_cp932.cpp — two bytes a code unit, one table lookup each.
#include "transform/utf16_to_cp932.h"

#include "transform/cp932_tables.h"

namespace ngscreen {

std::size_t convert_utf16_to_cp932(byte_view in, byte* out, bool big_endian, bool& japanese_seen) {
    std::size_t r = 0, w = 0;
    const std::size_t n = in.size();
    if (n >= 2 && ((in[0] == 0xFE && in[1] == 0xFF) || (in[0] == 0xFF && in[1] == 0xFE))) {
        big_endian = in[0] == 0xFE;
        r = 2;
    }
    for (; n - r >= 2; r += 2) {
        const char32_t unit = big_endian ? static_cast<char32_t>(in[r] << 8 | in[r + 1])
                                         : static_cast<char32_t>(in[r + 1] << 8 | in[r]);
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // a surrogate: nothing CP932 holds
        const std::uint16_t code = cp932_from_unicode(unit);
        if (code != 0) w += put_cp932(code, out + w, japanese_seen);
    }
    return w;
}

}  // namespace ngscreen
