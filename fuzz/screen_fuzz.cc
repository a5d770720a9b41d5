// screen_fuzz.cc — the whole screening of a message against a word list,
// both cut from one input: the message is everything before the first
// 0xFF 0x00 pair, the list everything after it. An input without the pair is
// all message, screened against a small list of ASCII, Shift_JIS and
// markup words.
// Checked on every input: the walk's result equals the screening text's
// length; the text is never longer than the message (up to its first zero
// byte); the verdict maps to status 0 or 1; a second run gives the same text and
// verdict; the text equals the reference walk's over the message with the
// carriage returns before line feeds taken out, and the verdict and first
// word in list order equal one plain search per word. The same message is
// then screened in full-MIME mode, where the text is bounded by the message
// too, the walk's result equals the text's length, the tree agrees and a
// second run gives the same answer; and with the list as full-MIME mode
// reads it, every searched word has its origin on a line of the file.
#include <algorithm>
#include <cstring>

#include "fuzz_check.h"
#include "reference/line_ends.h"
#include "reference/ng_words.h"
#include "reference/iso2022jp_walker.h"
#include "screen/ng_words.h"
#include "screen/screen.h"

using namespace ngscreen;

namespace {

const std::string default_list =
    "viagra\n"
    "\x96\xa2\x8f\xb3\x91\xf8\n"  // a Shift_JIS word
    "\x82\xa0\n"
    "<b>\n"
    "--\n"
    "=?\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reference walk copies every part at every level and compares
    // delimiters byte by byte: quadratic at worst, so inputs stay below 64 KB.
    if (size > 64 * 1024) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = input.find(std::string("\xFF\x00", 2));
    const std::string message_text = marker == std::string::npos ? input : input.substr(0, marker);
    const std::string list_text = marker == std::string::npos ? default_list : input.substr(marker + 2);

    const ng_list list = load_ng_list(fuzz::as_vector(list_text));
    std::vector<byte> message = fuzz::as_vector(message_text);
    const screen_result r = screen_message(message, list, {.find_first_in_list = true, .want_tree = true});

    FUZZ_CHECK(r.walk_count == r.text.size(), "walk result differs from the screening text's length");
    FUZZ_CHECK(r.text.size() <= cut_at_zero(bytes_of(message_text)).size(), "screening text longer than the message");
    FUZZ_CHECK(exit_status_of(r.verdict) == 0 || exit_status_of(r.verdict) == 1, "status other than 0 or 1");
    FUZZ_CHECK(!r.tree.empty() && r.tree[0].appended == r.walk_count, "part tree disagrees with the walk");

    // Again, on a fresh copy and without the extras: the same answer.
    std::vector<byte> again = fuzz::as_vector(message_text);
    const screen_result r2 = screen_message(again, list);
    FUZZ_CHECK(r2.text == r.text, "a second run gives another screening text");
    FUZZ_CHECK(r2.verdict == r.verdict && r2.japanese_seen == r.japanese_seen, "a second run gives another verdict");

    const reference::reference_walked walked =
        reference::reference_walk_message(reference::reference_drop_cr_before_lf(message_text));
    FUZZ_CHECK(fuzz::as_text(r.text) == walked.text, "screening text differs from the reference walk");
    FUZZ_CHECK(r.japanese_seen == walked.japanese_seen, "japanese_seen differs from the reference walk");

    const std::vector<std::string> words = reference::reference_parse_ng_words(list_text);
    FUZZ_CHECK(words.size() == list.words.size(), "list splits into another number of words");
    std::vector<byte_view> word_views;
    for (std::size_t i = 0; i < words.size(); ++i) {
        FUZZ_CHECK(fuzz::as_text(list.words[i]) == words[i], "list word differs");
        word_views.push_back(bytes_of(words[i]));
    }
    const std::optional<word_match> first =
        reference::reference_first_in_list_order(word_views, bytes_of(walked.text));
    const verdict_kind expected_verdict =
        !first && walked.japanese_seen ? verdict_kind::accept : verdict_kind::reject;
    FUZZ_CHECK(r.verdict == expected_verdict, "verdict differs from one search per word");
    FUZZ_CHECK(r.match.has_value() == first.has_value(), "first word found differs");
    if (r.match) {
        FUZZ_CHECK(r.match->word == first->word, "another word reported first");
        FUZZ_CHECK(r.match->offset == first->offset, "first word reported at another offset");
    }

    std::vector<byte> full = fuzz::as_vector(input.substr(0, message_text.size()));
    const screen_result f = screen_message(full, list, {.find_first_in_list = true, .want_tree = true, .mode = screen_mode::full_mime});
    FUZZ_CHECK(f.walk_count == f.text.size(), "full-MIME: walk result differs from the text's length");
    // Second readings of ambiguous parts come on top, from body copies that
    // together hold no more than the message.
    FUZZ_CHECK(f.second_reading_bytes <= message_text.size(), "full-MIME: second readings longer than the message");
    FUZZ_CHECK(f.text.size() <= message_text.size() + f.second_reading_bytes,
               "full-MIME: screening text longer than the message");
    FUZZ_CHECK(exit_status_of(f.verdict) == 0 || exit_status_of(f.verdict) == 1, "full-MIME: status other than 0 or 1");
    // The walk's text is put in its canonical form, which never grows it.
    FUZZ_CHECK(!f.tree.empty() && f.tree[0].appended <= message_text.size(),
               "full-MIME: the first readings longer than the message");
    FUZZ_CHECK(f.tree[0].appended + f.second_reading_bytes >= f.walk_count,
               "full-MIME: the canonical form grew the text");
    FUZZ_CHECK(!f.match || f.verdict == verdict_kind::reject, "full-MIME: a word found but the message accepted");
    std::vector<byte> full_again = fuzz::as_vector(message_text);
    const screen_result f2 = screen_message(full_again, list, {.mode = screen_mode::full_mime});
    FUZZ_CHECK(f2.text == f.text && f2.verdict == f.verdict, "full-MIME: a second run gives another answer");

    // Full-MIME mode's own reading of the list: every searched word has an
    // origin on a line of the file, is never longer than that line, and a
    // line gives at most two words (its UTF-8 and its CP932 reading).
    const ng_list read = load_ng_list(fuzz::as_vector(list_text), list_form::canonical);
    const std::size_t lines = static_cast<std::size_t>(std::count(list_text.begin(), list_text.end(), '\n')) + 1;
    FUZZ_CHECK(read.origins.size() == read.words.size(), "full-MIME list: a word without its origin");
    FUZZ_CHECK(read.words.size() <= 2 * read.list_words, "full-MIME list: more than two readings of a line");
    for (std::size_t i = 0; i < read.words.size(); ++i) {
        FUZZ_CHECK(read.words[i].size() <= read.origins[i].written.size(), "full-MIME list: a word longer than its line");
        FUZZ_CHECK(read.origins[i].line >= 1 && read.origins[i].line <= lines, "full-MIME list: a line not in the file");
    }
    std::vector<byte> with_read = fuzz::as_vector(message_text);
    const screen_result f3 = screen_message(with_read, read, {.find_first_in_list = true, .mode = screen_mode::full_mime});
    FUZZ_CHECK(!f3.match || f3.match->word < read.words.size(), "full-MIME list: a match past the list");
    return 0;
}
