// sjis_to_cp932.cpp (reference) — one character per step.
#include "reference/sjis_to_cp932.h"

#include "reference/plain_text.h"

namespace ngscreen::reference {

reference_converted reference_sjis_to_cp932(std::string_view in) {
    const std::string_view s = up_to_zero(in);
    reference_converted r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // At the last byte the trail reads as zero, which fails the range test below, so a lead
        // byte at the end is copied alone.
        const auto t = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (reference_is_cp932_lead(c) && t >= 0x40 && t <= 0xFC && t != 0x7F) {
            // The pair goes to Unicode and back through the tables. A code with a duplicate
            // therefore comes out as the reverse table's code, and a pair with no character gives
            // zero and is dropped.
            const std::uint16_t code = reference_cp932_from_unicode(reference_unicode_from_cp932(static_cast<std::uint16_t>(c * 256 + t)));
            if (code > 0xFF) r.japanese_seen = true;
            if (code) r.text += reference_cp932_bytes(code);
            // Steps past the trail byte, whether the pair was written or dropped.
            ++i;
            continue;
        }
        r.text += static_cast<char>(c);
    }
    return r;
}

}  // namespace ngscreen::reference
