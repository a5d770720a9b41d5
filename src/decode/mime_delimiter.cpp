// mime_delimiter.cpp — a search for "--boundary", then the line checked
// around the candidate.
#include "decode/mime_delimiter.h"

namespace ngscreen {

// Builds a new search, and so "--boundary", on every call; a loop over one body keeps a
// mime_delimiter_search instead.
delimiter_hit next_mime_delimiter(byte_view body, byte_view boundary, std::size_t from) {
    return mime_delimiter_search(boundary).next(body, from);
}

mime_delimiter_search::mime_delimiter_search(byte_view boundary) : dash_boundary_("--") {
    dash_boundary_.append(as_chars(boundary));
}

delimiter_hit mime_delimiter_search::next(byte_view body, std::size_t from) const {
    const std::size_t n = body.size();
    const std::string_view dash_boundary = dash_boundary_;
    const std::size_t m = dash_boundary.size();
    while (from < n) {
        const std::size_t found = find_bytes(body.subspan(from), dash_boundary);
        if (found == npos) break;
        const std::size_t q = from + found;
        // A candidate counts only where a line starts: at the body's first byte or right after a
        // line feed.
        if (q == 0 || body[q - 1] == '\n') {
            std::size_t i = q + m;
            // `i` is at most `n` here, so `n - i` cannot wrap; the size test comes before either
            // "-" is read.
            const bool close = n - i >= 2 && body[i] == '-' && body[i + 1] == '-';
            if (close) i += 2;
            while (i < n && (body[i] == ' ' || body[i] == '\t')) ++i;
            // Example "a\n--b \t\nx": q 2, i skips " \t" to the line feed at 7, size 8 - 2 = 6.
            if (i == n || body[i] == '\n')
                return {q, close ? delimiter_kind::close_delimiter : delimiter_kind::delimiter, (i < n ? i + 1 : n) - q};
        }
        // Not a delimiter line: the search resumes on the next line.
        const std::size_t lf = find_bytes(body.subspan(q), "\n");
        // A rejected candidate on the body's last line ends the search.
        if (lf == npos) break;
        from = q + lf + 1;
    }
    return {npos, delimiter_kind::delimiter, 0};
}

}  // namespace ngscreen
