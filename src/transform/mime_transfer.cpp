// mime_transfer.cpp — base64 with a running group of sextets; the two
// quoted-printable forms share one loop that differs only in "_".
#include "transform/mime_transfer.h"

#include <array>

#include "transform/base64_alphabet.h"

namespace ngscreen {

namespace {

// The 64 characters' values; -1 for any other byte, "=" included (the pad
// ends a group here, it is no sextet).
constexpr std::array<std::int8_t, 256> k_sextet = [] {
    std::array<std::int8_t, 256> t = base64_values;
    t['='] = -1;
    return t;
}();

int hex_value(byte c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::size_t decode_qp(byte_view in, byte* out, bool underscore_is_space) {
    in = cut_at_zero(in);
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const byte c = p[r];
        if (c != '=') {
            out[w++] = underscore_is_space && c == '_' ? byte{' '} : c;
            ++r;
            continue;
        }
        if (n - r >= 3 && hex_value(p[r + 1]) >= 0 && hex_value(p[r + 2]) >= 0) {
            out[w++] = static_cast<byte>(hex_value(p[r + 1]) << 4 | hex_value(p[r + 2]));
            r += 3;
            continue;
        }
        // A soft line break: "=", white space the encoder left, a line end.
        std::size_t k = r + 1;
        while (k < n && (p[k] == ' ' || p[k] == '\t')) ++k;
        if (k < n && p[k] == '\r' && k + 1 < n && p[k + 1] == '\n') ++k;
        if (k < n && p[k] == '\n') {
            r = k + 1;
            continue;
        }
        out[w++] = c;
        ++r;
    }
    return w;
}

}  // namespace

std::size_t decode_base64_mime(byte_view in, byte* out) {
    in = cut_at_zero(in);
    std::size_t w = 0;
    std::uint32_t acc = 0;
    int k = 0;
    // Writes what a group of k sextets holds; a group of four is written as
    // it fills.
    const auto flush = [&] {
        if (k == 2) out[w++] = static_cast<byte>(acc >> 4);
        if (k == 3) {
            out[w++] = static_cast<byte>(acc >> 10);
            out[w++] = static_cast<byte>(acc >> 2);
        }
        acc = 0;
        k = 0;
    };
    const byte* p = in.data();
    const std::size_t n = in.size();
    std::size_t r = 0;
    while (r < n) {
        // Four table characters in a row, with no group begun: one step
        // (most of a body's lines). Bounds: r + 4 <= n is checked first.
        if (k == 0 && n - r >= 4) {
            const int a = k_sextet[p[r]], b = k_sextet[p[r + 1]], c2 = k_sextet[p[r + 2]], d = k_sextet[p[r + 3]];
            if ((a | b | c2 | d) >= 0) {
                const std::uint32_t g = static_cast<std::uint32_t>(a) << 18 | static_cast<std::uint32_t>(b) << 12 |
                                        static_cast<std::uint32_t>(c2) << 6 | static_cast<std::uint32_t>(d);
                out[w] = static_cast<byte>(g >> 16);
                out[w + 1] = static_cast<byte>(g >> 8);
                out[w + 2] = static_cast<byte>(g);
                w += 3;
                r += 4;
                continue;
            }
        }
        const byte c = p[r++];
        if (c == '=') {
            flush();
            continue;
        }
        const int v = k_sextet[c];
        if (v < 0) continue;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        if (++k == 4) {
            out[w] = static_cast<byte>(acc >> 16);
            out[w + 1] = static_cast<byte>(acc >> 8);
            out[w + 2] = static_cast<byte>(acc);
            w += 3;
            acc = 0;
            k = 0;
        }
    }
    flush();
    return w;
}

std::size_t decode_quoted_printable_mime(byte_view in, byte* out) { return decode_qp(in, out, false); }

std::size_t decode_q_encoding(byte_view in, byte* out) { return decode_qp(in, out, true); }

}  // namespace ngscreen
