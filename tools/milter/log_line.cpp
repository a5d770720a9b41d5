// log_line.cpp — a value is walked one UTF-8 sequence at a time: a
// well-formed sequence of a printable character is copied, anything else
// is escaped byte by byte.
#include "milter/log_line.h"

namespace ngscreen::milter {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s` (RFC 3629:
// no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
std::size_t utf8_sequence(std::string_view s) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = at(0);
    if (b < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    if (at(1) < lo || at(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if ((at(i) & 0xC0) != 0x80) return 0;
    return n;
}

// Characters that end or break a line for some reader of the log although
// they are well-formed: the C1 controls, and the line and paragraph
// separators U+2028 and U+2029.
bool breaks_line(std::string_view seq) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(seq[i]); };
    if (seq.size() == 2) return at(0) == 0xC2 && at(1) < 0xA0;
    if (seq.size() == 3) return at(0) == 0xE2 && at(1) == 0x80 && (at(2) == 0xA8 || at(2) == 0xA9);
    return false;
}

void escape_byte(std::string& out, unsigned char b) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[b >> 4];
    out += hex[b & 0x0F];
}

void append_clean(std::string& out, std::string_view text, bool quoted) {
    while (!text.empty()) {
        const std::size_t n = utf8_sequence(text);
        const unsigned char b = static_cast<unsigned char>(text[0]);
        if (n == 0) {
            escape_byte(out, b);
            text.remove_prefix(1);
            continue;
        }
        const std::string_view seq = text.substr(0, n);
        if (n == 1) {
            if (b == '\\') {
                out += "\\\\";
            } else if (b == '"' && quoted) {
                out += "\\\"";
            } else if (b < 0x20 || b == 0x7F || (!quoted && (b == ' ' || b == '"'))) {
                escape_byte(out, b);
            } else {
                out += static_cast<char>(b);
            }
        } else if (breaks_line(seq)) {
            for (const char ch : seq) escape_byte(out, static_cast<unsigned char>(ch));
        } else {
            out += seq;
        }
        text.remove_prefix(n);
    }
}

}  // namespace

std::string log_value(std::string_view text) {
    if (text.empty()) return "-";
    std::string out;
    out.reserve(text.size());
    append_clean(out, text, false);
    return out;
}

std::string log_quoted(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    append_clean(out, text, true);
    out += '"';
    return out;
}

log_line::log_line(std::string_view queue_id, std::string_view outcome)
    : text_(log_value(queue_id.empty() ? std::string_view("NOQUEUE") : queue_id)) {
    text_ += ": ";
    text_ += log_value(outcome);
}

log_line& log_line::add(std::string_view name, std::string_view value) {
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += log_value(value);
    return *this;
}

log_line& log_line::add(std::string_view name, std::size_t value) { return add(name, std::to_string(value)); }

log_line& log_line::add_quoted(std::string_view name, std::string_view value) {
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += log_quoted(value);
    return *this;
}

}  // namespace ngscreen::milter
