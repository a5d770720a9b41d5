// word_matcher_fuzz.cc — the word search with each of its filters against
// one plain search per word. The list is everything before the first 0xFF
// 0x00 pair of the input, read as a list file, and the text everything
// after it; an input without the pair is all text, searched for a few
// fixed words (ASCII, Shift_JIS, of one to six bytes), for up to forty
// pieces of the text itself, so that words occur, overlap and end the text,
// and for words longer than the automaton holds (pieces of the text of 65
// to 128 bytes, cut or lengthened, and a periodic one).
// Checked on every input, with every filter this machine runs and with the
// one the matcher chooses: the first word in list order and its offset, and
// whether any word occurs, equal the reference's.
#include <string>

#include "fuzz_check.h"
#include "reference/ng_words.h"
#include "screen/ng_words.h"
#include "screen/word_matcher.h"
#include "screen/word_matcher_paths.h"

using namespace ngscreen;

namespace {

const std::string fixed_words[] = {"a", "ab", "abc", "--", "\x82\xa0", "\x82\xa0\x82", "\x96\xa2\x8f\xb3\x91\xf8", "\n"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reference compares every word at every position: inputs stay small.
    if (size > 32 * 1024) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = input.find(std::string("\xFF\x00", 2));
    std::vector<std::string> words;
    std::string text;
    if (marker != std::string::npos) {
        text = input.substr(marker + 2);
        const std::vector<byte> list_text = fuzz::as_vector(input.substr(0, marker));
        for (const byte_view w : parse_ng_words(list_text)) {
            if (words.size() == 400) break;
            words.push_back(fuzz::as_text(w));
        }
    } else {
        text = input;
        for (const std::string& w : fixed_words) words.push_back(w);
        for (std::size_t k = 0; k < 40 && !text.empty(); ++k) {
            const std::size_t at = k == 1 ? text.size() - 1 : k * 7919 % text.size();
            words.push_back(text.substr(at, 1 + static_cast<byte>(text[at]) % 6));
        }
        // Words longer than the automaton holds (word_matcher::prefix_length):
        // pieces of the text (one ending it), a piece cut one byte short or
        // lengthened, and the text's first bytes repeated (a periodic word).
        const std::size_t p = word_matcher::prefix_length;
        for (std::size_t k = 0; k < 4 && text.size() > p; ++k) {
            const std::size_t len = p + 1 + static_cast<byte>(text[k]) % 64;
            if (len > text.size()) break;
            const std::size_t at = k == 0 ? text.size() - len : k * 7919 % (text.size() - len + 1);
            words.push_back(text.substr(at, len));
            words.push_back(text.substr(at, len - 1) + (k % 2 ? "" : "\x82"));
        }
        if (!text.empty()) {
            std::string periodic;
            const std::string unit = text.substr(0, 1 + static_cast<byte>(text[0]) % 7);
            while (periodic.size() <= p + unit.size()) periodic += unit;
            words.push_back(periodic);
        }
    }
    std::vector<byte_view> list;
    for (const std::string& w : words) list.push_back(bytes_of(w));
    const std::optional<word_match> expected = reference::reference_first_in_list_order(list, bytes_of(text));

    for (const word_filter filter : {word_filter::automatic, word_filter::plain, word_filter::avx2_short_list,
                                     word_filter::avx2_long_list}) {
        if (!word_filter_runs_here(filter)) continue;
        const word_matcher matcher(list, filter);
        FUZZ_CHECK(filter == word_filter::automatic || matcher.filter() == filter, "the filter asked for is not used");
        const std::optional<word_match> found = matcher.first_in_list_order(bytes_of(text));
        FUZZ_CHECK(found.has_value() == expected.has_value(), "a word found or missed against the reference");
        if (found) {
            FUZZ_CHECK(found->word == expected->word, "another word than the first in list order");
            FUZZ_CHECK(found->offset == expected->offset, "another offset than the word's first occurrence");
        }
        FUZZ_CHECK(matcher.any_in(bytes_of(text)) == expected.has_value(), "any_in differs from the reference");
    }
    return 0;
}
