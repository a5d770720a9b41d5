// transform_check.h — the rules every byte transform keeps, checked on one
// input: its output is never longer than its input (read up to its first
// zero byte), decoding in place gives the bytes that decoding into a
// separate area gives, and both equal the plain reference's output.
#pragma once

#include <cstring>

#include "fuzz_check.h"

namespace ngscreen::fuzz {

template <typename core_fn, typename reference_fn>
void check_transform(const std::uint8_t* data, std::size_t size, core_fn core, reference_fn reference) {
    const byte_view in(data, size);
    const std::size_t text_size = cut_at_zero(in).size();

    // Into a separate area that holds exactly the input's length: a write
    // beyond the promised bound lands outside it.
    exact_area separate(text_size);
    const std::size_t written = core(in, separate.data());
    FUZZ_CHECK(written <= text_size, "output longer than input");
    const std::string out = as_text(byte_view(separate.data(), written));

    // In place, on a copy of the input of exactly its size.
    std::vector<byte> copy(size == 0 ? 1 : size, 0);
    if (size > 0) std::memcpy(copy.data(), data, size);
    const std::size_t written_in_place = core(byte_view(copy.data(), size), copy.data());
    FUZZ_CHECK(written_in_place == written, "in-place length differs");
    FUZZ_CHECK(std::memcmp(copy.data(), separate.data(), written) == 0, "in-place bytes differ");

    FUZZ_CHECK(out == reference(as_text(in)), "output differs from the reference");
}

}  // namespace ngscreen::fuzz
