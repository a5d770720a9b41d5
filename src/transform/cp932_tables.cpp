// cp932_tables.cpp — the two lookups over the generated tables in
// cp932_tables_data.inc. One-byte codes are worked out here (ASCII is
// itself, half-width katakana 0xA1-0xDF are U+FF61-U+FF9F); two-byte codes
// are one row per lead byte; Unicode goes through a page index.
#include "transform/cp932_tables.h"

namespace ngscreen {
namespace {

#include "transform/cp932_tables_data.inc"

// Row of a lead byte in k_unicode_of_pair, or -1 for a byte that leads no pair.
int lead_row(unsigned lead) {
    if (lead >= 0x81 && lead <= 0x9F) return static_cast<int>(lead - 0x81);
    if (lead >= 0xE0 && lead <= 0xFC) return static_cast<int>(lead - 0xE0 + 31);
    return -1;
}

}  // namespace

std::uint16_t cp932_from_unicode(char32_t c) {
    if (c > 0xFFFF) return 0;
    return k_cp932_pages[k_cp932_page_of[c >> 8]][c & 0xFF];
}

char32_t unicode_from_cp932(std::uint16_t code) {
    if (code <= 0x7F) return code;
    if (code <= 0xFF) return code >= 0xA1 && code <= 0xDF ? static_cast<char32_t>(0xFF61 + (code - 0xA1)) : 0;
    const int row = lead_row(code >> 8);
    const unsigned trail = code & 0xFF;
    if (row < 0 || trail < 0x40 || trail > 0xFC) return 0;
    return k_unicode_of_pair[row][trail - 0x40];
}

}  // namespace ngscreen
