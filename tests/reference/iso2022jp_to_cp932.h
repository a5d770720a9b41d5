// iso2022jp_to_cp932.h — the plain reference of convert_iso2022jp_to_cp932
// (transform/charsets/iso2022jp_to_cp932.h), written from its rules: the text up to
// its first zero byte, one step at a time, every pair through the table
// (no arithmetic), a designation matched as a whole string.
// Cost: one pass; allocates freely. Tests only.
// Example: ESC $ B 24 22 ESC ( B "A" -> 82 A0 "A", japanese_seen.
#pragma once

#include <string_view>

#include "reference/cp932_tables.h"

namespace ngscreen::reference {

reference_converted reference_iso2022jp_to_cp932(std::string_view in);

}  // namespace ngscreen::reference
