// multipart.cpp — boundary extraction and the delimiter scanner.
#include "decode/multipart.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/cpu_features.h"
#include "base/simd.h"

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
#if NGSCREEN_HAVE_SSE2
    // Sixteen positions a round, for a "--" boundary of up to 64 bytes: only
    // a position with "--" at its start, the boundary's last byte where it
    // ends and a line feed or "-" after it can begin a delimiter line, and
    // only those are compared whole. Nested multipart bodies are full of
    // other levels' delimiter lines, each of which stopped memchr for "-"
    // and took the automaton a few steps. When candidates pass one in 16
    // positions the automaton below takes over, so the search stays linear.
    if (m <= 64 && simd::use_sse2()) {
        std::size_t budget = 64 + (n - std::min(from, n)) / 16;
        const __m128i dash = _mm_set1_epi8('-');
        const __m128i line_feed = _mm_set1_epi8('\n');
        const byte last = dash_boundary_[m - 1];
        std::size_t p = from;
        while (p + m + 16 <= n && budget > 0) {
            // "-" at the start and the boundary's last byte at its end, then
            // the second "-" and what follows the boundary.
            const __m128i after = simd::load16(text + p + m);
            const __m128i both = _mm_and_si128(simd::first_last_block(text + p, m - 1, '-', last),
                                               _mm_cmpeq_epi8(simd::load16(text + p + 1), dash));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(after, line_feed), _mm_cmpeq_epi8(after, dash));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(both, ends)));
            for (; mask != 0 && budget > 0; mask &= mask - 1, --budget) {
                const std::size_t q = p + static_cast<std::size_t>(std::countr_zero(mask));
                if (std::memcmp(text + q, dash_boundary_.data(), m) != 0) continue;
                if (text[q + m] == '\n') return {q, delimiter_kind::delimiter, m + 1};
                if (q + m + 2 < n && text[q + m] == '-' && text[q + m + 1] == '-' && text[q + m + 2] == '\n')
                    return {q, delimiter_kind::close_delimiter, m + 3};
            }
            // Out of budget inside a round: the automaton starts over at its
            // first position (those before it are known to hold none).
            if (mask != 0) break;
            p += 16;
        }
        from = p;
    }
#endif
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
