// cp932_tables.h — the plain reference's own reading of the generated CP932
// tables (transform/charsets/cp932_tables_data.inc, jisx0212_data.inc,
// single_byte_data.inc and the folds of canonical_form_data.inc), for the
// references of the full-MIME converters: each lookup indexes or searches
// the data directly, apart from the core's inline lookups, so the converters'
// references share only the data with the core, never a loop.
// In: one value (a Unicode scalar value, a CP932 code, a JIS position).
// Out: the character in the other form, 0 (or an empty string) for none.
// Cost: a table read or a linear search; tests only.
#pragma once

#include <cstdint>
#include <string>

namespace ngscreen::reference {

// CP932 code of a Unicode scalar value (0x00-0xFF one byte, else lead << 8 |
// trail); 0 for none, for U+0000 and above U+FFFF.
std::uint16_t reference_cp932_from_unicode(char32_t c);

// Unicode scalar value of a CP932 code; 0 for none.
char32_t reference_unicode_from_cp932(std::uint16_t code);

// CP932 code of JIS X 0208 position row, cell (0x21-0x7E each); 0 for none.
std::uint16_t reference_cp932_from_jis0208(unsigned row, unsigned cell);

// CP932 code of JIS X 0212 position row << 8 | cell; 0 for none.
std::uint16_t reference_cp932_from_jisx0212(std::uint16_t jis);

// The CP932 bytes a character CP932 lacks folds to (unicode_fold.h); empty
// when it has no fold.
std::string reference_unicode_fold(char32_t c);

// Unicode value of byte `b` (0x80-0xFF) in single-byte table `table` (a
// table past the last is the first); 0 for none.
char32_t reference_single_byte_unicode(unsigned table, unsigned char b);

// The CP932 bytes of `code` (not 0): one byte or two.
std::string reference_cp932_bytes(std::uint16_t code);

// What a converter reference gives: the text written, and whether a
// two-byte CP932 code is among what was written (japanese_seen).
struct reference_converted {
    std::string text;
    bool japanese_seen = false;
};

// Whether `b` is a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
inline bool reference_is_cp932_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace ngscreen::reference
