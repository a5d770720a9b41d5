// quoted_printable.cpp — copy runs up to the next "=" with memchr, then read
// one soft break or escape.
#include "transform/transfer/quoted_printable.h"

namespace ngscreen {

namespace {

bool is_space(byte c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hex_value(byte c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

byte quoted_printable_escape_value(byte_view chars) {
    std::size_t i = 0;
    const std::size_t n = chars.size();
    while (i < n && is_space(chars[i])) ++i;
    bool negative = false;
    if (i < n && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
    // "0x" is taken as a prefix only when a hex digit follows it; with two
    // characters at most none can, so "0x" reads as the single digit 0.
    if (i + 2 < n && chars[i] == '0' && (chars[i + 1] == 'x' || chars[i + 1] == 'X') &&
        hex_value(chars[i + 2]) >= 0)
        i += 2;
    unsigned value = 0;
    for (; i < n && hex_value(chars[i]) >= 0; ++i) value = value * 16 + unsigned(hex_value(chars[i]));
    if (negative) value = 0u - value;
    return byte(value & 0xFF);
}

transform_result decode_quoted_printable_result(byte_view in, byte* out) {
    const byte_view all = in;
    in = cut_at_zero(in);
    transform_result result;
    result.stop = in.size() < all.size() ? transform_stop::terminator : transform_stop::end;
    result.used = in.size();
    const byte* p = in.data();
    const byte* end = p + in.size();
    std::size_t w = 0;
    while (p < end) {
        const byte* eq = static_cast<const byte*>(std::memchr(p, '=', static_cast<std::size_t>(end - p)));
        const byte* run_end = eq ? eq : end;
        const std::size_t run = static_cast<std::size_t>(run_end - p);
        if (run && out + w != p) std::memmove(out + w, p, run);
        w += run;
        if (!eq) break;
        p = eq + 1;
        if (p < end && *p == '\n') {  // soft line break
            ++p;
            continue;
        }
        // An escape takes the next two characters, or what is left of the text.
        const std::size_t take = std::min<std::size_t>(2, static_cast<std::size_t>(end - p));
        const byte value = quoted_printable_escape_value(byte_view(p, take));
        out[w++] = value;
        p += take;
        if (take < 2) {  // the text ended inside the escape
            result.stop = transform_stop::cut_escape;
            break;
        }
    }
    result.written = w;
    return result;
}

std::size_t decode_quoted_printable(byte_view in, byte* out) { return decode_quoted_printable_result(in, out).written; }

}  // namespace ngscreen
