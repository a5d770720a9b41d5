// multipart.h — the boundary of a multipart part and the search for its
// delimiter lines.
// Boundary: the text after the first "boundary=\"" in the header, up to the
//   next "\"" (with no closing quote, up to the end of that line). A header
//   with "boundary=" but no quoted form takes the bare token after the first
//   "boundary=", up to ";", white space, a line end or the header's end.
//   A boundary may have any length, the empty one included.
// Delimiter lines: `delimiter` is "--" boundary "\n", `close_delimiter` is
//   "--" boundary "--\n". They count at any position, not only at the start
//   of a line; a line ended by "\r\n" is not one.
// Cost: the scanner runs one Knuth-Morris-Pratt pass over "--" boundary, so
//   a search is linear in the text it passes whatever the boundary and text
//   are, and skips with memchr to the next "-" while nothing is matched. On
//   x86-64 a boundary of up to 62 bytes is first searched sixteen positions
//   at a time (SSE2), comparing whole only where "--", the last byte and a
//   line feed or "-" after it all agree; past one candidate in 16 bytes the
//   automaton takes over.
#pragma once

#include <optional>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen {

// The boundary named by a part's header, or nothing when "boundary=" does
// not occur in it.
std::optional<std::vector<byte>> extract_boundary(byte_view header);

enum class delimiter_kind { delimiter, close_delimiter };

struct delimiter_hit {
    std::size_t pos;      // where the line's "--" begins, or npos
    delimiter_kind kind;
    std::size_t size;     // bytes the delimiter line takes
};

class delimiter_scanner {
public:
    explicit delimiter_scanner(byte_view boundary);

    // The first position at or after `from` where `delimiter` or
    // `close_delimiter` begins in `body`; pos is npos when there is none.
    delimiter_hit next(byte_view body, std::size_t from) const;

private:
    std::vector<byte> dash_boundary_;  // "--" boundary
    std::vector<std::uint32_t> failure_;
};

}  // namespace ngscreen
