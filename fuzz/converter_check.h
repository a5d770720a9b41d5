// converter_check.h — the rules every converter to CP932 and every text stage
// of full-MIME mode keeps, checked on one input: the output is never longer
// than the input (read up to its first zero byte), not one byte is written
// past that length, and converting in place gives the bytes that converting
// into a separate area gives (japanese_seen too); and the bytes and flag
// agree with the stage's plain reference (tests/reference/). Each target
// adds the properties its stage's contract promises.
#pragma once

#include <cstring>
#include <string_view>

#include "fuzz_check.h"

namespace ngscreen::fuzz {

struct converted {
    std::string text;
    bool seen = false;
};

template <typename stage_fn>
converted check_converter(const std::uint8_t* data, std::size_t size, stage_fn stage) {
    const byte_view in(data, size);
    const std::size_t text_size = cut_at_zero(in).size();

    exact_area separate(text_size);
    bool seen = false;
    const std::size_t written = stage(in, separate.data(), seen);
    FUZZ_CHECK(written <= text_size, "output longer than input");

    std::vector<byte> copy(size == 0 ? 1 : size, 0);
    if (size > 0) std::memcpy(copy.data(), data, size);
    bool seen_in_place = false;
    const std::size_t written_in_place = stage(byte_view(copy.data(), size), copy.data(), seen_in_place);
    FUZZ_CHECK(written_in_place == written, "in-place length differs");
    FUZZ_CHECK(std::memcmp(copy.data(), separate.data(), written) == 0, "in-place bytes differ");
    FUZZ_CHECK(seen_in_place == seen, "in-place japanese_seen differs");
    return {as_text(byte_view(separate.data(), written)), seen};
}

// The same for a stage that sets no flag.
template <typename stage_fn>
std::string check_stage(const std::uint8_t* data, std::size_t size, stage_fn stage) {
    return check_converter(data, size, [&](byte_view in, byte* out, bool&) { return stage(in, out); }).text;
}

// The references allocate freely and search some tables one entry at a
// time (JIS X 0212, the folds): longer inputs are held to the rules above
// only, so that a run stays fast.
inline constexpr std::size_t reference_cap = 64 * 1024;

inline std::string_view chars_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// `got` against what `reference(input)` gives (a reference_converted).
template <typename reference_fn>
void check_against_reference(const converted& got, const std::uint8_t* data, std::size_t size,
                             reference_fn reference) {
    if (size > reference_cap) return;
    const auto expected = reference(chars_of(data, size));
    FUZZ_CHECK(got.text == expected.text, "the core's bytes differ from the reference's");
    FUZZ_CHECK(got.seen == expected.japanese_seen, "the core's japanese_seen differs from the reference's");
}

// The same for a stage that sets no flag, whose reference gives a string.
template <typename reference_fn>
void check_text_against_reference(const std::string& got, const std::uint8_t* data, std::size_t size,
                                  reference_fn reference) {
    if (size > reference_cap) return;
    FUZZ_CHECK(got == reference(chars_of(data, size)), "the core's bytes differ from the reference's");
}

// Whether `text` holds a two-byte CP932 code as CP932 is read from its start
// (lead 0x81-0x9F or 0xE0-0xFC, then any byte).
inline bool holds_double_byte(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            if (i + 1 < text.size()) return true;
        }
    }
    return false;
}

}  // namespace ngscreen::fuzz
