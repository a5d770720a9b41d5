// jis_to_sjis_paths.h — each way convert_jis_to_sjis (jis_to_sjis.h) can
// run, so that the tests, the fuzz targets and the benchmarks hold every one
// of them to the same plain reference. Each keeps convert_jis_to_sjis's
// contract exactly (same bytes out, same count, same `japanese_seen`, in
// place or into an area as long as the input, whose bytes past the result
// are scratch).
// convert_jis_to_sjis itself takes the widest one this machine runs, chosen
// once: AVX2 when simd::use_avx2(), otherwise SSE2 (every x86-64
// processor), otherwise the plain state machine (the only one a build
// without wide paths, NGSCREEN_SIMD=OFF, contains).
//   plain  the state machine a pair or a run at a time.
//   sse2   the same, eight pairs or sixteen copied bytes a step.
//   avx2   from ESC to ESC: the ESC positions of each 1 KB are listed
//          first, then each run between designations is converted (sixteen
//          pairs a step) or copied (thirty-two bytes) in one go; the last
//          128 bytes go through the SSE2 state machine. Call it only when
//          simd::use_avx2() is true.
// Cost: each one pass over the text (the AVX2 one reads each byte twice:
// once for the listing, once for the run, while it is in cache), no
// allocation.
#pragma once

#include "base/byte_span.h"
#include "base/cpu_features.h"

namespace ngscreen {

std::size_t convert_jis_to_sjis_plain(byte_view in, byte* out, bool& japanese_seen);
#if NGSCREEN_HAVE_SSE2
std::size_t convert_jis_to_sjis_sse2(byte_view in, byte* out, bool& japanese_seen);
#endif
#if NGSCREEN_HAVE_AVX2
std::size_t convert_jis_to_sjis_avx2(byte_view in, byte* out, bool& japanese_seen);
#endif

}  // namespace ngscreen
