// wide_store.h — writing the first bytes of a 32-byte register, for the AVX2
// paths of the full-MIME stages, which end a run inside a block.
// In: `v`, and `len` (0-32), the number of its first bytes to write at `out`.
// Out: out[0 .. len-1] = the first len bytes of v; no other byte is touched,
//   so in place a write never reaches a byte not yet read. Whole 32-bit
//   lanes go by a masked store (which touches nothing of a lane left out),
//   the last one to three bytes one by one from the lane moved down.
// Cost: a masked store and at most three byte stores; no memory round trip.
#pragma once

#include <cstring>

#include "base/byte_span.h"
#include "base/cpu_features.h"

namespace ngscreen {

#if NGSCREEN_HAVE_AVX2
NGSCREEN_TARGET_AVX2 inline void store_prefix_avx2(byte* out, __m256i v, unsigned len) {
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(len / 4)),
                                             _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out), lanes, v);
    if (const unsigned tail = len % 4) {
        const std::uint32_t last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(static_cast<int>(len / 4))))));
        byte* at = out + (len & ~3u);
        at[0] = static_cast<byte>(last);
        if (tail > 1) at[1] = static_cast<byte>(last >> 8);
        if (tail > 2) at[2] = static_cast<byte>(last >> 16);
    }
}
#endif

}  // namespace ngscreen
