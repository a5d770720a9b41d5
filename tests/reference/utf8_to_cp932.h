// utf8_to_cp932.h — the plain reference of convert_utf8_to_cp932
// (transform/charsets/utf8_to_cp932.h), written from its rules: the text up to its
// first zero byte is read into a list of items (a character, or a byte that
// begins no well-formed sequence), then the items are written one by one,
// with reversed text kept as a list of CP932 characters and turned round
// when it closes.
// A sequence is well formed when its lead gives a length (0xC0-0xDF two,
// 0xE0-0xEF three, 0xF0-0xF7 four), the bytes after it are all continuation
// bytes, and its value is in shortest form, no surrogate, at most U+10FFFF;
// otherwise only its first byte is an item, copied as it is.
// Cost: one pass; allocates freely. Tests only.
// Example: E3 81 82 "A" -> 82 A0 "A", japanese_seen.
#pragma once

#include <string_view>

#include "reference/cp932_tables.h"

namespace ngscreen::reference {

reference_converted reference_utf8_to_cp932(std::string_view in);

}  // namespace ngscreen::reference
