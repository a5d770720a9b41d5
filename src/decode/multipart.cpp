// multipart.cpp — boundary extraction and the delimiter scanner.
#include "decode/multipart.h"

namespace ngscreen {

std::optional<std::vector<byte>> extract_boundary(byte_view header) {
    header = cut_at_zero(header);
    const std::size_t plain = find_bytes(header, "boundary=");
    if (plain == npos) return std::nullopt;
    const std::size_t quoted = find_bytes(header, "boundary=\"");
    std::size_t start, end;
    if (quoted != npos) {
        start = quoted + 10;
        const byte_view rest = header.subspan(start);
        std::size_t close = find_bytes(rest, "\"");
        // No closing quote at all: the boundary runs to the end of its line.
        if (close == npos) close = find_bytes(rest, "\n");
        end = close == npos ? header.size() : start + close;
    } else {
        // The bare form that RFC 2045 allows: a token ended by ";", white
        // space or the end of the line.
        start = plain + 9;
        end = start;
        while (end < header.size()) {
            const byte c = header[end];
            if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
            ++end;
        }
    }
    return std::vector<byte>(header.begin() + static_cast<std::ptrdiff_t>(start),
                             header.begin() + static_cast<std::ptrdiff_t>(end));
}

delimiter_scanner::delimiter_scanner(byte_view boundary) {
    dash_boundary_.reserve(boundary.size() + 2);
    dash_boundary_.push_back('-');
    dash_boundary_.push_back('-');
    dash_boundary_.insert(dash_boundary_.end(), boundary.begin(), boundary.end());
    // failure_[i]: length of the longest proper border of the first i + 1 bytes.
    const std::size_t m = dash_boundary_.size();
    failure_.assign(m, 0);
    std::uint32_t k = 0;
    for (std::size_t i = 1; i < m; ++i) {
        while (k > 0 && dash_boundary_[i] != dash_boundary_[k]) k = failure_[k - 1];
        if (dash_boundary_[i] == dash_boundary_[k]) ++k;
        failure_[i] = k;
    }
}

delimiter_hit delimiter_scanner::next(byte_view body, std::size_t from) const {
    const std::size_t m = dash_boundary_.size();
    const byte* text = body.data();
    const std::size_t n = body.size();
    std::size_t k = 0;  // bytes of "--" boundary matched so far
    std::size_t i = from;
    while (i < n) {
        if (k == 0) {
            // Nothing matched: every line starts with "-", so jump to the next one.
            const void* dash = std::memchr(text + i, '-', n - i);
            if (!dash) break;
            i = static_cast<std::size_t>(static_cast<const byte*>(dash) - text);
        }
        const byte c = text[i];
        while (k > 0 && c != dash_boundary_[k]) k = failure_[k - 1];
        if (c == dash_boundary_[k]) ++k;
        ++i;
        if (k == m) {
            const std::size_t start = i - m;
            if (i < n && text[i] == '\n') return {start, delimiter_kind::delimiter, m + 1};
            if (i + 2 < n && text[i] == '-' && text[i + 1] == '-' && text[i + 2] == '\n')
                return {start, delimiter_kind::close_delimiter, m + 3};
            k = failure_[k - 1];
        }
    }
    return {npos, delimiter_kind::delimiter, 0};
}

}  // namespace ngscreen
