// fuzz_check.h — what every fuzz target shares: the check that stops a run
// with a readable reason, and byte conversions between the core's spans and
// the references' strings.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::fuzz {

// A broken rule ends the run at once; libFuzzer keeps the input that did it.
#define FUZZ_CHECK(cond, what)                                                        \
    do {                                                                              \
        if (!(cond)) {                                                                \
            std::fprintf(stderr, "fuzz check failed: %s (%s) at %s:%d\n", what, #cond, \
                         __FILE__, __LINE__);                                         \
            std::abort();                                                             \
        }                                                                             \
    } while (0)

inline std::string as_text(byte_view b) { return std::string(as_chars(b)); }
inline std::vector<byte> as_vector(const std::string& s) { return {s.begin(), s.end()}; }

// An area of exactly `size` bytes (at least one) on the heap, so that the
// address sanitizer catches the first byte written past a stage's bound.
struct exact_area {
    explicit exact_area(std::size_t size) : bytes(size == 0 ? 1 : size) {}
    byte* data() { return bytes.data(); }
    std::vector<byte> bytes;
};

}  // namespace ngscreen::fuzz
