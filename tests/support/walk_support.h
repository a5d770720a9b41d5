// walk_support.h — one whole message walked through the core, for the
// walker and multipart tables, and the check every walk row makes: the
// expected text from the core and from the plain reference walk alike.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/iso2022jp_walker.h"
#include "reference/iso2022jp_walker.h"
#include "support/test_support.h"

namespace ngscreen::testing {

struct walked {
    std::string text;   // the screening text
    std::size_t count;  // what the walk returned
    bool seen;          // japanese_seen
};

inline walked walk_message(std::string_view message) {
    std::vector<byte> bytes(message.begin(), message.end());
    std::vector<byte> out;
    walk_context ctx{.out = out};
    const std::size_t count = walk_iso2022jp_part(ctx, bytes, true);
    return {std::string(as_chars(out)), count, ctx.japanese_seen};
}

// One table row: the core's text, its count and length bound, and the
// reference walk's text; `seen` is checked where the row gives it.
inline void expect_walk(std::string_view name, std::string_view message, std::string_view text,
                        std::optional<bool> seen = std::nullopt) {
    SCOPED_TRACE(std::string(name) + ": " + escaped(message));
    const walked got = walk_message(message);
    EXPECT_EQ(escaped(got.text), escaped(text));
    EXPECT_EQ(got.count, got.text.size()) << "the count must equal the bytes appended";
    EXPECT_LE(got.text.size(), message.size());
    const reference::reference_walked plain = reference::reference_walk_message(message);
    EXPECT_EQ(escaped(plain.text), escaped(text)) << "reference";
    if (seen) {
        EXPECT_EQ(got.seen, *seen);
        EXPECT_EQ(plain.japanese_seen, *seen) << "reference";
    }
}

}  // namespace ngscreen::testing
