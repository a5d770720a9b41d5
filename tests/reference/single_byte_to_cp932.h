// single_byte_to_cp932.h — the plain reference of
// convert_single_byte_to_cp932 (transform/charsets/single_byte_to_cp932.h): the text
// up to its first zero byte; bytes below 0x80 as they stand, a byte above
// as its character's CP932 code when that code is one byte, else dropped.
// Cost: one pass; allocates freely. Tests only.
// Example: table 0 (windows-1252 as ISO-8859-1's) "caf\xE9 \xA5" -> "caf \x5C".
#pragma once

#include <string>
#include <string_view>

namespace ngscreen::reference {

std::string reference_single_byte_to_cp932(std::string_view in, unsigned table);

}  // namespace ngscreen::reference
