// word_matcher_paths.h — each filter of word_matcher (word_matcher.h), for
// tests, fuzz targets and benchmarks; the filter program builds its matcher
// with `word_filter::automatic`, which chooses one. Every filter keeps
// word_matcher's contract and gives the same answers: a filter only says
// where a word may begin, and the automaton behind it decides.
// word_filter::plain: two hashed bit sets of the first four bytes, eight
//   positions a round; the only filter of a build without wide paths.
// word_filter::avx2_short_list: nibble masks of the first one to four bytes
//   of every word, the words spread over eight groups (a bit each), 32
//   positions a step; a position passes when every byte agrees with some
//   word of one group in both its halves. Chosen for up to 24 words; with
//   many more, most positions pass.
// word_filter::avx2_long_list: one 32-bit block per position, chosen by
//   one hash of the first four bytes (fewer for shorter words), in which a
//   word sets three bits chosen by another; a block for each 1.5 words (64 KB
//   for 10,000), 32 positions a step, the hashes eight at a time. About 1 in
//   700 positions of Japanese text passes with 10,000 words.
// The AVX2 filters are chosen only where NGSCREEN_HAVE_AVX2 and
// simd::use_avx2(); asked for anywhere else, the matcher uses the
// plain filter (word_filter_runs_here says which).
#pragma once

#include "screen/word_matcher.h"

namespace ngscreen {

enum class word_filter : unsigned char {
    automatic,
    plain,
    avx2_short_list,
    avx2_long_list,
};

// Whether a matcher asked for `filter` uses it on this machine.
bool word_filter_runs_here(word_filter filter);

}  // namespace ngscreen
