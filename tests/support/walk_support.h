// walk_support.h — one whole message walked through the core, for the
// walker and multipart tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "decode/walker.h"

namespace ngscreen::testing {

struct walked {
    std::string text;   // the screening text
    std::size_t count;  // what the walk returned
    bool seen;          // japanese_seen
};

inline walked walk_message(std::string_view message) {
    std::vector<byte> bytes(message.begin(), message.end());
    std::vector<byte> out;
    walk_context ctx{out, false, nullptr};
    const std::size_t count = walk_part(ctx, bytes, true);
    return {std::string(as_chars(out)), count, ctx.japanese_seen};
}

}  // namespace ngscreen::testing
