// base64_alphabet.h — the 65-character table shared by the body decoder and
// the header-word decoder: "A"-"Z", "a"-"z", "0"-"9", "+", "/" and "=".
// A character's value is its position, except "=", whose value is 0: the pad
// character is one more sextet of zero bits, never an end marker.
#pragma once

#include <array>
#include <cstdint>

namespace ngscreen {

// Value of each byte in the table, or -1 for a byte outside it.
inline constexpr std::array<std::int8_t, 256> base64_values = [] {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    t['='] = 0;
    return t;
}();

}  // namespace ngscreen
