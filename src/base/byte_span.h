// byte_span.h — the byte types every stage of the screening pipeline shares,
// and the exact searches every field, escape and delimiter test goes through.
// Texts are spans of unsigned bytes. A stage reads its input span up to the
// span's end or the first zero byte in it, whichever comes first: a zero byte
// ends a text wherever it stands, in a file, a decoded body or a header word.
// The searches below do NOT apply that rule themselves: they read the whole
// span, zero bytes included, and a zero byte in a needle must match a zero
// byte in the haystack; a caller that wants a text cuts it first
// (cut_at_zero). All of them only read, never throw and never allocate,
// except find_bytes past its candidate budget (Boyer-Moore tables, sized by
// the needle).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

namespace ngscreen {

using byte = std::uint8_t;
using byte_view = std::span<const byte>;

// The text of `s`: the bytes before its first zero byte (all of it if none).
inline byte_view cut_at_zero(byte_view s) {
    if (s.empty()) return s;
    const void* z = std::memchr(s.data(), 0, s.size());
    return z ? s.first(static_cast<const byte*>(z) - s.data()) : s;
}

inline byte_view bytes_of(std::string_view s) {
    return {reinterpret_cast<const byte*>(s.data()), s.size()};
}

inline std::string_view as_chars(byte_view s) {
    return {reinterpret_cast<const char*>(s.data()), s.size()};
}

// find_bytes: the position of the first occurrence of `needle` in `hay`, or
//   npos; an empty needle occurs at 0, a needle longer than `hay` nowhere.
//   Cost: linear in `hay` whatever the bytes are (a run of candidates hands
//   over to Boyer-Moore); with SSE2 (simd.h) needles of two bytes or more
//   are filtered sixteen positions at a time on their first and last bytes.
//   Example: find_bytes("ab\0cd", "cd") -> 3 (the zero byte is just a byte).
inline constexpr std::size_t npos = static_cast<std::size_t>(-1);
std::size_t find_bytes(byte_view hay, byte_view needle);
inline std::size_t find_bytes(byte_view hay, std::string_view needle) {
    return find_bytes(hay, bytes_of(needle));
}
inline bool contains(byte_view hay, std::string_view needle) {
    return find_bytes(hay, needle) != npos;
}
// contains_any: whether any of the needles occurs. Needles of one length
//   (2 to 16 bytes) that share their first and their last byte ("<html>",
//   "<Html>", "<HTML>") are searched in one pass; any other set, one needle
//   after the other.
bool contains_any(byte_view hay, std::initializer_list<std::string_view> needles);
// find_either: the position of the first byte of `hay` that is `a` or `b`,
//   or npos. Cost: one pass up to that byte (32 positions at a time with
//   AVX2, 16 with SSE2); the plain path is two memchr calls, the second
//   only up to where the first stopped.
//   Example: find_either("ab\0\r", '\r', 0) -> 2.
std::size_t find_either(byte_view hay, byte a, byte b);
inline bool starts_with(byte_view s, byte_view prefix) {
    return s.size() >= prefix.size() &&
           (prefix.empty() || std::memcmp(s.data(), prefix.data(), prefix.size()) == 0);
}

}  // namespace ngscreen
