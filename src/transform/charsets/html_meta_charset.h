// html_meta_charset.h — the charset an HTML text names for itself in a
// <meta> tag, for an HTML part whose header names none.
// In: the HTML's bytes; only the first 1024 are read (where browsers look).
// Out: the value of the first "charset" attribute or "charset=" inside the
//   content of a <meta ...> tag (<meta charset="x"> and <meta
//   http-equiv="Content-Type" content="text/html; charset=x"> alike), names
//   and "meta" in any letter case, the value unquoted and ended by a quote,
//   white space, ";", "/" or ">"; empty when there is none.
// Cost: one pass over at most 1024 bytes.
// Example: "<META HTTP-EQUIV=Content-Type CONTENT='text/html; charset=Shift_JIS'>"
//   -> "Shift_JIS".
#pragma once

#include <string_view>

#include "base/byte_span.h"

namespace ngscreen {

inline constexpr std::size_t meta_charset_window = 1024;

std::string_view find_meta_charset(byte_view html);

}  // namespace ngscreen
