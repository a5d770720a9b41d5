// base64_walk_differential_test.cpp — the walk of whole single-part base64
// messages larger than one block of the decoding (decode/body_pass.h)
// against the plain reference walk: what the sniffs look for, a zero byte
// and a byte of 0x80 and above, placed at every decoded offset around the
// ends of the first blocks, and the part tree's flags and stages as the
// whole-body searches give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/body_pass.h"
#include "reference/base64.h"
#include "support/test_support.h"
#include "support/walk_support.h"

namespace ngscreen::testing {
namespace {

std::string mail_lines(const std::string& encoded) {
    std::string body;
    for (std::size_t i = 0; i < encoded.size(); i += 76) body += encoded.substr(i, 76) + "\n";
    return body;
}

// Decoded offsets around where the first blocks of 76-character lines end.
std::vector<std::size_t> offsets_near_block_ends() {
    std::vector<std::size_t> offsets;
    for (std::size_t blocks = 1; blocks <= 2; ++blocks) {
        const std::size_t input = blocks * body_block_size;
        const std::size_t decoded = input / 77 * 57 + (input % 77) * 3 / 4;
        for (std::size_t at = decoded - 6; at <= decoded + 6; ++at) offsets.push_back(at);
    }
    return offsets;
}

TEST(Base64WalkDifferential, NeedlesAndZeroBytesAroundBlockEnds) {
    const std::string header = "Subject: big\nContent-Type: text/plain\nContent-Transfer-Encoding: base64\n\n";
    std::string filler;
    for (std::size_t i = 0; filler.size() < 2 * body_block_size; ++i) filler += "line " + std::to_string(i) + " of text\n";
    const std::string needles[] = {std::string("\x1b$B"), "<html>", "<HTML>", std::string("\0", 1), "\x9f\x21",
                                   std::string("\x1b$B\x9f\x21\x1b(B")};
    for (const std::string& needle : needles) {
        for (const std::size_t at : offsets_near_block_ends()) {
            std::string text = filler;
            text.replace(at, needle.size(), needle);
            const std::string message = header + mail_lines(base64_encode(text));
            SCOPED_TRACE("needle " + escaped(needle) + " at decoded offset " + std::to_string(at));

            std::vector<byte> bytes(message.begin(), message.end());
            std::vector<byte> out;
            std::vector<part_trace> tree;
            walk_context ctx{.out = out, .tree = &tree};
            walk_iso2022jp_part(ctx, bytes, true);
            const reference::reference_walked expected = reference::reference_walk_message(message);
            ASSERT_EQ(as_chars(out) == expected.text, true) << "screening text differs from the reference walk";
            ASSERT_EQ(ctx.japanese_seen, expected.japanese_seen);

            // The stages the whole-body searches ask for.
            std::string decoded = reference::reference_decode_base64(mail_lines(base64_encode(text)));
            decoded = decoded.substr(0, decoded.find('\0'));
            const bool jis = decoded.find("\x1b$B") != std::string::npos;
            const bool html = decoded.find("<html>") != std::string::npos || decoded.find("<HTML>") != std::string::npos;
            ASSERT_EQ(tree.size(), 1u);
            const unsigned expected_stages = stage_header | stage_base64 | (jis ? stage_sniffed_jis | stage_convert : 0u) |
                                             (html ? stage_sniffed_html | stage_strip_tags : 0u) | stage_body;
            EXPECT_EQ(tree[0].stages, expected_stages);
            const unsigned expected_flags =
                flag_is_text | flag_is_base64 | (jis ? flag_is_jis : 0u) | (html ? flag_is_html : 0u);
            EXPECT_EQ(tree[0].flags, expected_flags);
        }
    }
}

}  // namespace
}  // namespace ngscreen::testing
