// base64_paths.h — each way decode_base64 (base64.h) can run, so that the
// tests, the fuzz targets and the benchmarks hold every one of them to the
// same plain reference. Each keeps decode_base64's contract exactly (same
// bytes out, same count, in place or apart, never a write past the read
// position or past the bytes it counts).
// decode_base64 itself takes the widest one this machine runs, chosen once:
// AVX2 when simd::use_avx2(), otherwise SSE2 (every x86-64
// processor), otherwise the plain loop (the only one a build without wide
// paths, NGSCREEN_SIMD=OFF, contains).
//   plain  four table characters a step, one at a time around other bytes.
//   sse2   sixteen characters a step while all are in the table.
//   avx2   thirty-two characters a step; a step may also skip one run of
//          other bytes inside its block (the line end of a mail line, LF or
//          CR LF) by taking the bytes after the run from a second load.
//          Call it only when simd::use_avx2() is true.
// Cost: each one pass.
#pragma once

#include "base/byte_span.h"
#include "base/cpu_features.h"
#include "transform/transform_result.h"

namespace ngscreen {

std::size_t decode_base64_plain(byte_view in, byte* out);
#if NGSCREEN_HAVE_SSE2
std::size_t decode_base64_sse2(byte_view in, byte* out);
#endif
#if NGSCREEN_HAVE_AVX2
std::size_t decode_base64_avx2(byte_view in, byte* out);
#endif

// The same paths of decode_base64_whole_groups.
transform_result decode_base64_whole_groups_plain(byte_view in, byte* out);
#if NGSCREEN_HAVE_SSE2
transform_result decode_base64_whole_groups_sse2(byte_view in, byte* out);
#endif
#if NGSCREEN_HAVE_AVX2
transform_result decode_base64_whole_groups_avx2(byte_view in, byte* out);
#endif

}  // namespace ngscreen
