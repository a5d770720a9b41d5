// full_mime_paths_check.h — a full-MIME stage's wide path against its plain
// path on one input: both keep the converter rules (bounds, in place), and
// they agree on the bytes and on japanese_seen (and each target holds them
// to the plain reference too).
#pragma once

#include "converter_check.h"

namespace ngscreen::fuzz {

// Returns what both gave, for a check against the reference.
template <typename plain_fn, typename wide_fn>
converted check_paths_agree(const std::uint8_t* data, std::size_t size, plain_fn plain, wide_fn wide) {
    const converted expected = check_converter(data, size, plain);
    const converted got = check_converter(data, size, wide);
    FUZZ_CHECK(got.text == expected.text, "the wide path's bytes differ from the plain path's");
    FUZZ_CHECK(got.seen == expected.seen, "the wide path's japanese_seen differs from the plain path's");
    return got;
}

}  // namespace ngscreen::fuzz
