// euc_jp_to_cp932.h — the plain reference of convert_euc_jp_to_cp932
// (transform/charsets/euc_jp_to_cp932.h): the text up to its first zero byte; 0x8E
// and 0xA1-0xDF is one half-width katakana byte; 0x8F and two bytes
// 0xA1-0xFE a JIS X 0212 position; two bytes 0xA1-0xFE a JIS X 0208
// position; any other byte is copied.
// Cost: one pass; allocates freely. Tests only.
// Example: A4 A2 -> 82 A0, japanese_seen;  8E B1 -> B1.
#pragma once

#include <string_view>

#include "reference/cp932_tables.h"

namespace ngscreen::reference {

reference_converted reference_euc_jp_to_cp932(std::string_view in);

}  // namespace ngscreen::reference
