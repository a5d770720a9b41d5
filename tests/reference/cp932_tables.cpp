// cp932_tables.cpp (reference) — the generated data included once more, in
// this library's own namespace, and read by plain indexing and linear search.
#include "reference/cp932_tables.h"

#include <iterator>

#include "transform/canonical/canonical_tables.h"

namespace ngscreen::reference {

// Only some of each file's tables are read here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-const-variable"

namespace {

namespace cp932 {
#include "transform/charsets/cp932_tables_data.inc"
#include "transform/charsets/jisx0212_data.inc"
}  // namespace cp932

namespace single {
// Includes the generated CP932, JIS X 0212, single-byte and canonical-form data into private
// namespaces, and answers each lookup by direct indexing or a linear scan. Unicode goes to CP932
// through a two-level page table, and CP932 goes to Unicode by splitting a code into lead row and
// trail column. The JIS X 0212 and fold lookups scan their lists front to back, so the first match
// wins. A lookup with no character gives 0 or an empty string.
constexpr std::uint16_t k_tables[][128] = {
#include "transform/charsets/single_byte_data.inc"
};
}  // namespace single

namespace canon {
using canonical_data::canon_entry;
using canonical_data::lookalike;
using canonical_data::unicode_fold;
#include "transform/canonical/canonical_form_data.inc"
}  // namespace canon

}  // namespace

#pragma GCC diagnostic pop

std::uint16_t reference_cp932_from_unicode(char32_t c) {
    if (c == 0 || c > 0xFFFF) return 0;
    // c / 256 picks the page for that block of 256 code points, and c % 256 picks the entry inside
    // the page.
    return cp932::k_cp932_pages[cp932::k_cp932_page_of[c / 256]][c % 256];
}

char32_t reference_unicode_from_cp932(std::uint16_t code) {
    if (code < 0x80) return code;
    // Single bytes 0xA1-0xDF map in order from U+FF61, e.g. 0xA1 to U+FF61 and 0xDF to U+FF9F; the
    // other bytes from 0x80 to 0xFF give 0.
    if (code < 0x100) return code >= 0xA1 && code <= 0xDF ? 0xFF61 + (code - 0xA1) : 0;
    const unsigned lead = code / 256, trail = code % 256;
    if (!reference_is_cp932_lead(static_cast<unsigned char>(lead)) || trail < 0x40 || trail > 0xFC) return 0;
    // The same row formula the canonical reference uses, so rows follow on from lead 0x9F into
    // lead 0xE0.
    const unsigned row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return cp932::k_unicode_of_pair[row][trail - 0x40];
}

std::uint16_t reference_cp932_from_jis0208(unsigned row, unsigned cell) {
    // A row or cell outside 0x21-0x7E gives 0 instead of reading outside the table.
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return 0;
    return cp932::k_cp932_of_jis0208[row - 0x21][cell - 0x21];
}

std::uint16_t reference_cp932_from_jisx0212(std::uint16_t jis) {
    for (const auto& row : cp932::k_cp932_of_jisx0212)
        if (row[0] == jis) return row[1];
    return 0;
}

std::string reference_unicode_fold(char32_t c) {
    for (const auto& f : canon::k_unicode_folds)
        if (f.c == c) return std::string(reinterpret_cast<const char*>(f.bytes), f.size);
    return {};
}

char32_t reference_single_byte_unicode(unsigned table, unsigned char b) {
    if (b < 0x80) return b;
    // A table number past the last one reads the first table, as the header states.
    if (table >= std::size(single::k_tables)) table = 0;
    return single::k_tables[table][b - 0x80];
}

std::string reference_cp932_bytes(std::uint16_t code) {
    std::string s;
    // The lead byte is written only for codes above 0xFF, so a code of 0 gives a single zero byte.
    if (code > 0xFF) s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
    return s;
}

}  // namespace ngscreen::reference
