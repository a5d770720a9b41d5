// jis_pairs_avx2.h — JIS X 0208 pairs to Shift_JIS by the arithmetic,
// sixteen at a time, for the AVX2 paths of both ISO-2022-JP converters
// (ISO-2022-JP mode's and full-MIME mode's), so the two cannot drift apart.
// In: `v`, sixteen pairs in 16-bit lanes, the first (row) byte of each pair
//   in the low half (memory order on x86). Bytes outside 0x21-0x7E give
//   meaningless lanes: the caller decides which lanes to keep.
// Out: the Shift_JIS pairs in the same lanes, lead byte first in memory.
//   lead  = (row + 1) / 2 + (row < 0x5F ? 0x70 : 0xB0)
//   trail = cell + 0x7E on an even row; on an odd one
//           cell + (cell < 0x60 ? 0x1F : 0x20)
// Cost: about a dozen instructions, no memory access.
#pragma once

#include "base/cpu_features.h"

namespace ngscreen {

#if NGSCREEN_HAVE_AVX2
NGSCREEN_TARGET_AVX2 inline __m256i jis_pairs_to_sjis_avx2(__m256i v) {
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i row = _mm256_and_si256(v, low);
    const __m256i cell = _mm256_srli_epi16(v, 8);
    const __m256i row_small = _mm256_cmpgt_epi16(_mm256_set1_epi16(0x5F), row);
    const __m256i lead_add = _mm256_sub_epi16(_mm256_set1_epi16(0xB0), _mm256_and_si256(row_small, _mm256_set1_epi16(0x40)));
    const __m256i lead = _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(row, _mm256_set1_epi16(1)), 1), lead_add);
    const __m256i cell_small = _mm256_cmpgt_epi16(_mm256_set1_epi16(0x60), cell);
    const __m256i odd_add = _mm256_add_epi16(_mm256_set1_epi16(0x20), cell_small);
    const __m256i odd = _mm256_cmpeq_epi16(_mm256_and_si256(row, _mm256_set1_epi16(1)), _mm256_set1_epi16(1));
    const __m256i trail = _mm256_add_epi16(cell, _mm256_blendv_epi8(_mm256_set1_epi16(0x7E), odd_add, odd));
    return _mm256_or_si256(_mm256_and_si256(lead, low), _mm256_slli_epi16(trail, 8));
}
#endif

}  // namespace ngscreen
