// sjis_lead.h — the Shift_JIS lead-byte test every stage that walks CP932
// text by characters shares: a byte 0x81-0x9F or 0xE0-0xFC begins a
// double-byte character (CP932's lead bytes are the same). Whether the
// next byte is a valid trail byte is each caller's own question.
// Cost: two compares; constexpr, so tables can be built from it.
#pragma once

#include <cstdint>

namespace ngscreen {

constexpr bool is_sjis_lead(std::uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace ngscreen
