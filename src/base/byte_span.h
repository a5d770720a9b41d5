// byte_span.h — the byte types every stage of the screening pipeline shares.
// Texts are spans of unsigned bytes. A stage reads its input span up to the
// span's end or the first zero byte in it, whichever comes first: a zero byte
// ends a text wherever it stands, in a file, a decoded body or a header word.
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

// Position of the first occurrence of `needle` in `hay`, or npos.
inline constexpr std::size_t npos = static_cast<std::size_t>(-1);
std::size_t find_bytes(byte_view hay, byte_view needle);
inline std::size_t find_bytes(byte_view hay, std::string_view needle) {
    return find_bytes(hay, bytes_of(needle));
}
inline bool contains(byte_view hay, std::string_view needle) {
    return find_bytes(hay, needle) != npos;
}
// Whether any of the needles occurs. Needles of one length (2 to 16 bytes)
// that share their first and their last byte ("<html>", "<Html>", "<HTML>")
// are searched in one pass; any other set, one needle after the other.
bool contains_any(byte_view hay, std::initializer_list<std::string_view> needles);
inline bool starts_with(byte_view s, byte_view prefix) {
    return s.size() >= prefix.size() &&
           (prefix.empty() || std::memcmp(s.data(), prefix.data(), prefix.size()) == 0);
}

}  // namespace ngscreen
