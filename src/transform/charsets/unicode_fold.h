// unicode_fold.h — what the converters to CP932 write for a Unicode
// character CP932 cannot hold, in full-MIME mode: its NFKC spelling when
// CP932 holds all of it, so that a word spelled in mathematical, enclosed or
// compatibility characters reaches the canonical form (canonical_form.h)
// instead of vanishing.
// In: one Unicode scalar value that cp932_from_unicode gives no code for.
// Out: its CP932 bytes written at `out`; returns their number, 0 when the
//   character has no fold (it is then dropped, as before). The bytes are
//   never more than the character's UTF-8 form, so a converter writing in
//   place stays behind its reading.
// Folds (generated, tools/gen/gen_canonical_tables.py): mathematical letters
//   and digits (U+1D42F -> "v"), enclosed letters, digits and ideographs
//   with the enclosure taken off (U+24E5 -> "v", U+3291 -> 株), compatibility
//   ideographs to the unified ones, the Unicode spaces (U+00A0, U+2002 ...)
//   to a space, superscripts and subscripts to digits; and the combining
//   dakuten and handakuten (U+3099, U+309A) to the spacing marks ゛ ゜,
//   which the canonical form joins to the kana before them.
// Japanese text: a two-byte code written sets `japanese_seen`.
// Cost: a binary search over about 2,600 entries, only for characters CP932
//   does not hold.
// Example: U+1D42F -> 76;  U+3099 -> 81 4A;  U+1F600 -> nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ngscreen {

std::size_t put_unicode_fold(char32_t c, std::uint8_t* out, bool& japanese_seen);

}  // namespace ngscreen
