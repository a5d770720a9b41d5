// unicode_fold.h — what the converters to CP932 write for a Unicode
// character CP932 cannot hold, in full-MIME mode: what CP932 holds that a
// reader takes it for, so that a word spelled with such a character reaches
// the canonical form (canonical_form.h) instead of losing a letter.
// In: one Unicode scalar value that cp932_from_unicode gives no code for.
// Out: its CP932 bytes written at `out`; returns their number, 0 when the
//   character has no fold (it is then dropped, as before). The bytes are
//   never more than the character's UTF-8 form, so a converter writing in
//   place stays behind its reading.
// Folds (generated, tools/gen/gen_canonical_tables.py), the first that
//   CP932 holds: its NFKC spelling (mathematical letters and digits,
//   U+1D42F -> "v"; enclosed letters and ideographs with the enclosure
//   taken off, U+24E5 -> "v", U+3291 -> 株, but an enclosed number, U+2474
//   or U+3251, marks a list item and has no fold; compatibility ideographs
//   to the unified ones; the Unicode spaces to a space; superscripts and
//   subscripts to digits); a Latin small capital's letter (U+1D20 -> "v");
//   an ideograph's first Unihan variant (开 -> 開, 业 -> 業); a letter's
//   or digit's look-alike by Unicode's confusables, ASCII letters and
//   digits only (Cyrillic і -> "i"; ß, drawn like a Greek beta, has none);
//   and the combining
//   dakuten and handakuten (U+3099, U+309A) to the spacing marks ゛ ゜,
//   which the canonical form joins to the kana before them. A character
//   CP932 holds never comes here: a kanji CP932 holds stays itself.
// Japanese text: a two-byte code written sets `japanese_seen`.
// Cost: a binary search over about 5,700 entries, only for characters CP932
//   does not hold.
// Example: U+1D42F -> 76;  U+3099 -> 81 4A;  U+1F600 -> nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ngscreen {

std::size_t put_unicode_fold(char32_t c, std::uint8_t* out, bool& japanese_seen);

}  // namespace ngscreen
