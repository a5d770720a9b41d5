// byte_span_paths.h — each path of find_either by itself, for the tests,
// fuzz targets and benchmarks that hold them against each other; the
// program calls find_either (byte_span.h), which chooses one.
// Same contract as find_either. The SSE2 path exists where
// NGSCREEN_HAVE_SSE2 is 1, the AVX2 path where NGSCREEN_HAVE_AVX2 is 1, and
// runs only where simd::use_avx2() is true.
#pragma once

#include "base/byte_span.h"
#include "base/cpu_features.h"

namespace ngscreen {

std::size_t find_either_plain(byte_view hay, byte a, byte b);
#if NGSCREEN_HAVE_SSE2
std::size_t find_either_sse2(byte_view hay, byte a, byte b);
#endif
#if NGSCREEN_HAVE_AVX2
std::size_t find_either_avx2(byte_view hay, byte a, byte b);
#endif

}  // namespace ngscreen
