// simd.h — whether the wide paths are built, and the one filter they share.
// NGSCREEN_HAVE_SSE2 is 1 when the build asks for wide paths (the CMake
// option NGSCREEN_SIMD, on unless set OFF) and the target is x86-64 with
// SSE2; otherwise 0, and every stage runs only its byte-at-a-time loop,
// the code an ARM or 32-bit build ships. The x86-64 test matters: the wide
// paths count on 64-bit registers and on little-endian lanes.
// first_last_block / first_last_mask: for the sixteen positions p .. p+15,
//   which hold `first` there and `last` at `distance` bytes after it; the
//   filter in front of every wide search (a needle's first and last bytes
//   agreeing is rare in mail even where its first byte alone is common).
//   Reads p[0 .. 15] and p[distance .. distance + 15]: the caller checks
//   both stay inside the text. Bit i of the mask is position p + i.
// Cost: two loads, two compares, one AND (and one movemask for the mask).
#pragma once

#include <cstddef>

#include "base/byte_span.h"

#if (!defined(NGSCREEN_SIMD) || NGSCREEN_SIMD) && defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#define NGSCREEN_HAVE_SSE2 1
#include <emmintrin.h>
#else
#define NGSCREEN_HAVE_SSE2 0
#endif

namespace ngscreen::simd {

#if NGSCREEN_HAVE_SSE2

inline __m128i load16(const byte* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

inline __m128i first_last_block(const byte* p, std::size_t distance, byte first, byte last) {
    return _mm_and_si128(_mm_cmpeq_epi8(load16(p), _mm_set1_epi8(static_cast<char>(first))),
                         _mm_cmpeq_epi8(load16(p + distance), _mm_set1_epi8(static_cast<char>(last))));
}

inline unsigned first_last_mask(const byte* p, std::size_t distance, byte first, byte last) {
    return static_cast<unsigned>(_mm_movemask_epi8(first_last_block(p, distance, first, last)));
}

#endif

}  // namespace ngscreen::simd
