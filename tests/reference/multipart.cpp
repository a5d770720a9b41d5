// multipart.cpp — string searches for the boundary, a compare at every
// position for the delimiter lines.
#include "reference/multipart.h"

#include <cstring>

namespace ngscreen::reference {

// boundary is written only when true is returned.
bool reference_extract_boundary(std::string_view header, std::string& boundary) {
    const std::size_t plain = header.find("boundary=");
    if (plain == std::string_view::npos) return false;
    // The quoted form is searched on its own, so a quoted "boundary=\"" anywhere is taken over an
    // earlier bare "boundary=".
    const std::size_t quoted = header.find("boundary=\"");
    std::size_t start, end;
    if (quoted != std::string_view::npos) {
        // 10 and 9 are the lengths of "boundary=\"" and "boundary=".
        start = quoted + 10;
        end = header.find('"', start);
        // A quote with no closing quote runs to the end of its line, or else of the header.
        if (end == std::string_view::npos) end = header.find('\n', start);
        if (end == std::string_view::npos) end = header.size();
    } else {
        start = plain + 9;
        end = start;
        while (end < header.size() && !std::strchr("; \t\r\n", header[end])) ++end;
    }
    boundary = header.substr(start, end - start);
    return true;
}

delimiter_hit reference_next_delimiter(std::string_view body, std::string_view boundary, std::size_t from) {
    const std::string dash = "--" + std::string(boundary);
    for (std::size_t q = from; q + dash.size() <= body.size(); ++q) {
        if (body.substr(q, dash.size()) != dash) continue;
        const std::string_view after = body.substr(q + dash.size());
        // The length covers the whole line with its line feed, e.g. 4 for "--b\n".
        if (after.substr(0, 1) == "\n") return {q, delimiter_kind::delimiter, dash.size() + 1};
        // Only a bare line feed ends a line here, so "--b\r\n" matches neither kind.
        if (after.substr(0, 3) == "--\n") return {q, delimiter_kind::close_delimiter, dash.size() + 3};
    }
    // No hit gives pos npos with length 0.
    return {npos, delimiter_kind::delimiter, 0};
}

}  // namespace ngscreen::reference
