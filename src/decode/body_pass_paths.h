// body_pass_paths.h — each path of sniff_text by itself, for the tests,
// fuzz targets and benchmarks that hold them against each other; the walk
// calls sniff_text (body_pass.h), which chooses one. Same contract as
// sniff_text. The SSE2 path exists where NGSCREEN_HAVE_SSE2 is 1, the AVX2
// path where NGSCREEN_HAVE_AVX2 is 1, and runs only where
// simd::use_avx2() is true.
#pragma once

#include "base/cpu_features.h"
#include "decode/body_pass.h"

namespace ngscreen {

void sniff_text_plain(byte_view text, std::size_t from, body_marks& marks);
#if NGSCREEN_HAVE_SSE2
void sniff_text_sse2(byte_view text, std::size_t from, body_marks& marks);
#endif
#if NGSCREEN_HAVE_AVX2
void sniff_text_avx2(byte_view text, std::size_t from, body_marks& marks);
#endif

}  // namespace ngscreen
