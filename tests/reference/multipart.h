// multipart.h — the plain references of boundary extraction and of the
// delimiter search (decode/multipart.h).
// reference_extract_boundary: false when "boundary=" does not occur in the
//   header; else the text after the first "boundary=\"" up to the next quote
//   (or the end of that line, or of the header), or with no quoted form the
//   bare token after the first "boundary=", up to ";", white space or a line
//   end.
// reference_next_delimiter: every position from `from` on compared with
//   "--" boundary followed by "\n" (a delimiter line) or by "--\n" (a close
//   delimiter line); the first that matches, or pos npos.
// Cost: the search compares at every position (boundary x body). Tests only.
// Example: "--b\nx--b--\n" with boundary "b" from 1 -> 5, close, 5 bytes.
#pragma once

#include <string>
#include <string_view>

#include "decode/multipart.h"

namespace ngscreen::reference {

bool reference_extract_boundary(std::string_view header, std::string& boundary);
delimiter_hit reference_next_delimiter(std::string_view body, std::string_view boundary, std::size_t from);

}  // namespace ngscreen::reference
