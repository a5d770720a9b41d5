// charset.h — the charsets full-MIME mode converts, found by name, and the
// one call that converts a text from any of them to CP932.
// In: a charset name as a header gives it (quotes, surrounding white space
//   and letter case do not matter); or a text in that charset, any bytes,
//   read up to the span's end or its first zero byte.
// Out: the charset's kind; the converted text, written from `out` on, with
//   the number of bytes written returned. `out` may be `in.data()`; the
//   output is never longer than the input (each converter's header says why).
// Names:
//   utf8       utf-8, utf8
//   shift_jis  shift_jis, shift-jis, sjis, x-sjis, windows-31j, cp932, ms_kanji
//   euc_jp     euc-jp, x-euc-jp
//   iso2022jp  iso-2022-jp (and the -1, -2, -3 and -2004 forms: their
//              Japanese designations are the same)
//   ascii      us-ascii, ascii
//   none       no name at all
//   other      any other name (ISO-8859-1, UTF-16, ...)
// Converting: the four Japanese kinds go through their converters; ascii,
// none and other are copied unchanged and set nothing.
// Bad input: never fails; see each converter.
// Cost: one pass.
// Example: classify_charset("\"Shift_JIS\"") -> shift_jis.
#pragma once

#include <string_view>

#include "base/byte_span.h"

namespace ngscreen {

enum class charset_kind { none, ascii, utf8, shift_jis, euc_jp, iso2022jp, other };

charset_kind classify_charset(std::string_view name);

// The name explain shows for a kind.
std::string_view charset_kind_name(charset_kind kind);

std::size_t convert_to_cp932(charset_kind kind, byte_view in, byte* out, bool& japanese_seen);

}  // namespace ngscreen
