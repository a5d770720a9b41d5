// mime_delimiter.h — the delimiter lines of a multipart body as mail
// programs read them (full-MIME mode; the ISO-2022-JP mode keeps multipart.h).
// A delimiter line begins at the start of a line with "--" and the boundary,
// optionally followed by "--" (the close delimiter), then only spaces or
// tabs up to the line feed or the body's end. "--boundary" anywhere else in
// a line, or followed by anything else, is text.
// In: a body whose line ends are line feeds (the walk has tidied it), the
//   boundary, and a position at the start of a line.
// Out: where the first delimiter line at or after `from` begins, its kind,
//   and the bytes it takes with its line feed (multipart.h's delimiter_hit);
//   pos is npos when there is none.
// Cost: linear in the bytes passed: each search for "--boundary" resumes
//   after the line of the candidate it rejected, so no byte is searched twice.
//   A multipart body's loop keeps one mime_delimiter_search for its
//   boundary, so that "--boundary" is put together once, not once a search.
// Example: next_mime_delimiter("a\n--b \t\nx", "b", 0) -> {2, delimiter, 6}.
#pragma once

#include <string>

#include "decode/multipart.h"

namespace ngscreen {

delimiter_hit next_mime_delimiter(byte_view body, byte_view boundary, std::size_t from);

// The same search for one boundary, asked many times.
class mime_delimiter_search {
public:
    explicit mime_delimiter_search(byte_view boundary);
    delimiter_hit next(byte_view body, std::size_t from) const;

private:
    std::string dash_boundary_;  // "--" boundary
};

}  // namespace ngscreen
