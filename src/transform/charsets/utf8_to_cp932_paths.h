// utf8_to_cp932_paths.h — each path of convert_utf8_to_cp932
// (utf8_to_cp932.h), for tests, fuzz targets and benchmarks; the filter
// calls convert_utf8_to_cp932, which chooses one. Every path keeps its
// contract and gives the same bytes and the same japanese_seen.
// convert_utf8_to_cp932_plain: one character at a time; the only path of a
//   build without wide paths.
// convert_utf8_to_cp932_avx2 (only where NGSCREEN_HAVE_AVX2, and only to be
//   called when simd::use_avx2()): ASCII thirty-two bytes at a time;
//   eight three-byte characters at a time (lead 0xE1-0xEC or 0xEE-0xEF: kana,
//   kanji, full-width forms) checked and decoded at once, their codes then
//   read from the table one by one while each has two bytes (no gathers:
//   they are slower than the reads here); everything else (other
//   lengths, bad sequences, characters with a one-byte code or none, the
//   last bytes) through the plain steps.
#pragma once

#include "base/byte_span.h"
#include "base/cpu_features.h"

namespace ngscreen {

std::size_t convert_utf8_to_cp932_plain(byte_view in, byte* out, bool& japanese_seen);

#if NGSCREEN_HAVE_AVX2
std::size_t convert_utf8_to_cp932_avx2(byte_view in, byte* out, bool& japanese_seen);
#endif

}  // namespace ngscreen
