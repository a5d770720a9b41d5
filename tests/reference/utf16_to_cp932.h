// utf16_to_cp932.h — the plain reference of convert_utf16_to_cp932
// (transform/charsets/utf16_to_cp932.h): the whole input, zero bytes included; a
// byte-order mark at the start picks the order (and is dropped), otherwise
// `big_endian`; each code unit's character as its CP932 code, else as its
// fold when that is at most two bytes; a surrogate pair as its character's
// fold; a lone surrogate, U+0000, a character with neither and a last odd
// byte dropped.
// Cost: one pass; allocates freely. Tests only.
// Example: FE FF 30 42 00 41 -> 82 A0 41, japanese_seen.
#pragma once

#include <string_view>

#include "reference/cp932_tables.h"

namespace ngscreen::reference {

reference_converted reference_utf16_to_cp932(std::string_view in, bool big_endian);

}  // namespace ngscreen::reference
