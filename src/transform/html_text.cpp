// html_text.cpp — copy up to the next "<", decide what it opens, and skip to
// its end.
#include "transform/html_text.h"

#include <cstring>

namespace ngscreen {

namespace {

byte lower(byte c) { return c >= 'A' && c <= 'Z' ? static_cast<byte>(c + 32) : c; }
bool is_letter(byte c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether `s` at `at` begins with the lower-case `word`, letters in any case.
bool starts_with_nocase(byte_view s, std::size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(s[at + k]) != static_cast<byte>(word[k])) return false;
    return true;
}

// Position of the first `word` (lower case; letters in any case) at or after
// `from`, or npos.
std::size_t find_nocase(byte_view s, std::size_t from, std::string_view word) {
    for (std::size_t at = from; at < s.size(); ++at) {
        const void* lt = std::memchr(s.data() + at, word[0], s.size() - at);
        if (!lt) return npos;
        at = static_cast<std::size_t>(static_cast<const byte*>(lt) - s.data());
        if (starts_with_nocase(s, at, word)) return at;
    }
    return npos;
}

// Position just behind the first `end` at or after `from`, or the size.
std::size_t skip_past(byte_view s, std::size_t from, std::string_view end) {
    const std::size_t at = find_bytes(s.subspan(from), end);
    return at == npos ? s.size() : from + at + end.size();
}

}  // namespace

std::size_t strip_html(byte_view in, byte* out) {
    in = cut_at_zero(in);
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const void* lt = std::memchr(in.data() + r, '<', n - r);
        const std::size_t q = lt ? static_cast<std::size_t>(static_cast<const byte*>(lt) - in.data()) : n;
        if (q > r) std::memmove(out + w, in.data() + r, q - r);
        w += q - r;
        if (q == n) break;
        if (starts_with(in.subspan(q), bytes_of("<!--"))) {
            r = skip_past(in, q + 4, "-->");
            continue;
        }
        const byte next = q + 1 < n ? in[q + 1] : 0;
        if (!is_letter(next) && next != '/' && next != '!' && next != '?') {
            out[w++] = '<';  // not markup: a plain "<"
            r = q + 1;
            continue;
        }
        // A tag. For <style> and <script>, the element's contents go too.
        std::string_view closing;
        if (starts_with_nocase(in, q + 1, "style") && !(q + 6 < n && is_letter(in[q + 6]))) closing = "</style";
        if (starts_with_nocase(in, q + 1, "script") && !(q + 7 < n && is_letter(in[q + 7]))) closing = "</script";
        r = skip_past(in, q + 1, ">");
        if (!closing.empty()) {
            const std::size_t end = find_nocase(in, r, closing);
            r = end == npos ? n : skip_past(in, end, ">");
        }
    }
    return w;
}

}  // namespace ngscreen
