// random_text.h — the seeded random strings the differential tests draw
// their inputs from.
// In: a seeded generator, a length, and what to draw from. Out: the string;
//   the generator advanced by the same draws every time, so a seed gives the
//   same inputs on every run. Bad input: none (empty `common` is the
//   caller's fault). Cost: one or two draws a byte or piece.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace ngscreen::testing {

// `len` bytes, each drawn from `common`, or, when `rare` is not empty, one
// draw in `rare_every` from `rare` (an empty `rare` takes no extra draw).
inline std::string random_text(std::mt19937& rng, std::size_t len, std::string_view common,
                               std::string_view rare = {}, unsigned rare_every = 1) {
    std::string s;
    for (std::size_t i = 0; i < len; ++i) {
        const bool is_rare = !rare.empty() && rng() % rare_every == 0;
        const std::string_view from = is_rare ? rare : common;
        s += from[rng() % from.size()];
    }
    return s;
}

// Whole pieces (each a character of some encoding) until the text is at
// least `len` bytes: mostly from `common`, one draw in `rare_every` from
// `rare` when it is not empty.
inline std::string random_pieces(std::mt19937& rng, std::size_t len, const std::vector<std::string>& common,
                                 const std::vector<std::string>& rare, unsigned rare_every) {
    std::string s;
    while (s.size() < len) {
        const auto& from = !rare.empty() && rng() % rare_every == 0 ? rare : common;
        s += from[rng() % from.size()];
    }
    return s;
}

}  // namespace ngscreen::testing
