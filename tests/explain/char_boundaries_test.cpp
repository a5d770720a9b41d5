// Tests tools/explain/char_boundaries.cpp: character starts in mixed ASCII and
// Shift_JIS text, and which matches are likely false (they straddle a
// character and the word stands nowhere on boundaries).
#include <gtest/gtest.h>

#include "explain/char_boundaries.h"
#include "support/test_support.h"

namespace ngscreen::explain {
namespace {

using namespace std::string_literals;
using testing::escaped;
using testing::from_hex;

// The starts as a string: '^' where a character begins, '.' inside one; one
// more place for the end.
std::string starts_of(std::string_view hex_text) {
    const std::string text = from_hex(hex_text);
    std::string s;
    for (bool b : character_starts(bytes_of(text))) s += b ? '^' : '.';
    return s;
}

TEST(CharBoundaries, StartsTable) {
    const struct {
        const char* name;
        const char* hex;
        const char* starts;
    } rows[] = {
        {"empty text", "", "^"},
        {"ascii", "41 42", "^^^"},
        {"double-byte pair", "82 A0 41", "^.^^"},
        {"trail byte that looks like ascii", "83 5C 5C", "^.^^"},
        {"lead byte as trail", "81 81 81", "^.^^"},
        {"lead byte last stands alone", "41 82", "^^^"},
        {"half-width katakana alone", "B1 B2", "^^^"},
        {"lead range edges", "9F 40 E0 40 FC 40", "^.^.^.^"},
        {"not lead bytes", "80 A0 FD FE FF", "^^^^^^"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.hex);
        EXPECT_EQ(starts_of(r.hex), r.starts);
    }
}

TEST(CharBoundaries, CharacterStartAt) {
    const std::string text = from_hex("41 82 A0 83 5C");
    const std::vector<bool> starts = character_starts(bytes_of(text));
    const std::size_t expected[] = {0, 1, 1, 3, 3, 5};
    for (std::size_t pos = 0; pos <= text.size(); ++pos) EXPECT_EQ(character_start_at(starts, pos), expected[pos]) << pos;
}

struct alignment_row {
    const char* name;
    const char* text_hex;
    const char* word_hex;
    std::size_t offset;  // the word's first occurrence
    bool begins_inside, ends_inside, likely_false;
    std::optional<std::size_t> aligned;
};

TEST(CharBoundaries, AlignmentTable) {
    const alignment_row rows[] = {
        // on boundaries
        {"ascii word", "41 42 43", "42", 1, false, false, false, 1},
        {"double-byte word", "41 82 A0 41", "82 A0", 1, false, false, false, 1},
        {"word ends the text", "41 82", "82", 1, false, false, false, 1},
        // straddling a character
        {"trail byte that looks like a backslash", "83 5C 41", "5C", 1, true, false, true, std::nullopt},
        {"ends on a lead byte", "41 83 5C", "41 83", 0, false, true, true, std::nullopt},
        {"pair across two characters", "82 A0 82 A0", "A0 82", 1, true, true, true, std::nullopt},
        // the word also stands on boundaries later: really there
        {"later occurrence on boundaries", "83 5C 41 5C", "5C", 1, true, false, false, 3},
        {"later occurrence straddles too", "83 5C 83 5C", "5C", 1, true, false, true, std::nullopt},
        {"overlapping later occurrence", "83 81 81 81", "81 81", 1, true, true, false, 2},
    };
    for (const alignment_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.text_hex + " / " + r.word_hex);
        const std::string text = from_hex(r.text_hex), word = from_hex(r.word_hex);
        ASSERT_EQ(text.find(word), r.offset);
        const match_alignment a = check_alignment(bytes_of(text), bytes_of(word), r.offset);
        EXPECT_EQ(a.begins_inside, r.begins_inside);
        EXPECT_EQ(a.ends_inside, r.ends_inside);
        EXPECT_EQ(a.likely_false(), r.likely_false);
        EXPECT_EQ(a.aligned_offset, r.aligned);
    }
}

// Bad calls change nothing: an empty word or one that runs past the text.
TEST(CharBoundaries, OutOfRangeMatchIsNotFlagged) {
    const std::string text = "abc";
    EXPECT_FALSE(check_alignment(bytes_of(text), bytes_of(std::string_view("")), 0).straddles());
    EXPECT_FALSE(check_alignment(bytes_of(text), bytes_of(std::string_view("cd")), 2).straddles());
    EXPECT_EQ(find_aligned(bytes_of(text), character_starts(bytes_of(text)), bytes_of(std::string_view(""))),
              std::nullopt);
}

}  // namespace
}  // namespace ngscreen::explain
