// field_escape.cpp — one pass each; the JSON one checks UTF-8 sequences
// (lengths, continuation bytes, no overlong forms, no surrogates).
#include "explain/field_escape.h"

#include <cstdio>

namespace ngscreen::explain {

namespace {

void append_u00(std::string& out, unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", b);
    out += buf;
}

// The length of the valid UTF-8 sequence starting at s[i], or 0.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    // The lead byte sets the length and the range of the second byte. E0 needs A0 or above and F0
    // needs 90 or above, which rules out overlong forms. ED stops at 9F, ruling out surrogates,
    // and F4 stops at 8F, ruling out code points above U+10FFFF. C0, C1, F5-FF and stray
    // continuation bytes give 0.
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) { n = 3; low = 0xA0; }
    else if (c == 0xED) { n = 3; high = 0x9F; }
    else if (c >= 0xE1 && c <= 0xEF) n = 3;
    else if (c == 0xF0) { n = 4; low = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) { n = 4; high = 0x8F; }
    else return 0;
    // A sequence cut short by the string's end is rejected before any byte past the end is read.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < low || b(i + 1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = utf8_length(s, i);
            if (n == 0) {
                append_u00(out, c);
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) append_u00(out, c);
                else out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
    return out;
}

// Only the four listed characters are changed; other control bytes and non-ASCII bytes pass
// unchanged. The output is at least as long as the input, hence the reserve.
std::string tsv_field(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace ngscreen::explain
