// sjis_to_cp932.h — the plain reference of convert_sjis_to_cp932
// (transform/charsets/sjis_to_cp932.h): the text up to its first zero byte; a lead
// byte and a trail byte go to Unicode and back (so a duplicate code becomes
// the one Windows writes, and a pair with no character is dropped); every
// other byte is copied.
// Cost: one pass; allocates freely. Tests only.
// Example: ED 40 -> FA 5C, japanese_seen.
#pragma once

#include <string_view>

#include "reference/cp932_tables.h"

namespace ngscreen::reference {

reference_converted reference_sjis_to_cp932(std::string_view in);

}  // namespace ngscreen::reference
