// iso2022jp_to_cp932_paths.h — each path of convert_iso2022jp_to_cp932
// (iso2022jp_to_cp932.h), for tests, fuzz targets and benchmarks; the filter
// calls convert_iso2022jp_to_cp932, which chooses one. Every path keeps its
// contract and gives the same bytes and the same japanese_seen.
// convert_iso2022jp_to_cp932_plain: one step at a time, every pair through
//   the table; the only path of a build without wide paths.
// convert_iso2022jp_to_cp932_avx2 (only where NGSCREEN_HAVE_AVX2, and only to
//   be called when simd::use_avx2()): in the JIS X 0208 state,
//   sixteen pairs at a time by the Shift_JIS arithmetic while every pair
//   lies where CP932 holds exactly the arithmetic's code
//   (jis0208_pair_is_arithmetic); in the ASCII state, thirty-two bytes at a
//   time up to the next ESC; everything else through the plain steps.
#pragma once

#include <cstdint>

#include "base/byte_span.h"
#include "base/cpu_features.h"

namespace ngscreen {

std::size_t convert_iso2022jp_to_cp932_plain(byte_view in, byte* out, bool& japanese_seen);

#if NGSCREEN_HAVE_AVX2
std::size_t convert_iso2022jp_to_cp932_avx2(byte_view in, byte* out, bool& japanese_seen);
#endif

// The JIS X 0208 positions (row << 8 | cell) whose CP932 code is the
// Shift_JIS arithmetic's: row 1, hiragana 0x2421-0x2473, katakana
// 0x2521-0x2576 and the kanji 0x3021-0x4F53 and 0x5021-0x7426. Every other
// position is empty, or (NEC row 13, rows 89-92) written as another code.
bool jis0208_pair_is_arithmetic(std::uint16_t jis);

// The Shift_JIS arithmetic's code for a JIS X 0208 position (row, cell each
// 0x21-0x7E), as lead << 8 | trail.
std::uint16_t sjis_arithmetic(unsigned row, unsigned cell);

}  // namespace ngscreen
