// mime_transfer_paths.h — each path of decode_base64_mime (mime_transfer.h),
// for tests, fuzz targets and benchmarks; the filter calls decode_base64_mime,
// which chooses one. Every path keeps decode_base64_mime's contract and
// gives the same bytes.
// decode_base64_mime_plain: one group at a time; the only path of a build
//   without wide paths.
// decode_base64_mime_avx2 (only where NGSCREEN_HAVE_AVX2, and only to be
//   called when simd::use_avx2()): thirty-two table characters at
//   a time while no group is begun; a line end or other skipped byte
//   between whole groups is stepped over there too; everything else
//   (a pad, a group across a skipped byte, the last bytes) goes through the
//   plain steps.
#pragma once

#include "base/byte_span.h"
#include "base/cpu_features.h"

namespace ngscreen {

std::size_t decode_base64_mime_plain(byte_view in, byte* out);

#if NGSCREEN_HAVE_AVX2
std::size_t decode_base64_mime_avx2(byte_view in, byte* out);
#endif

}  // namespace ngscreen
