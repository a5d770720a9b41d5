// header_words_fuzz.cc — header rendering against the plain one: every
// prefix searched for its "?=" from scratch, every word decoded sextet by
// sextet into a zero-filled area.
#include "decode/header_words.h"
#include "fuzz_check.h"
#include "reference/header_words.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reference searches "?=" afresh from every prefix: quadratic on a
    // header made of prefixes alone, so inputs stay below 64 KB.
    if (size > 64 * 1024) return 0;
    const byte_view in(data, size);
    const std::size_t text_size = cut_at_zero(in).size();

    // The rendering appends: what stands in the output before stays.
    std::vector<byte> out = {'x', 'y'};
    bool seen = false;
    const std::size_t count = decode_header_words(in, out, seen);
    FUZZ_CHECK(count == out.size() - 2, "count differs from the bytes appended");
    FUZZ_CHECK(out[0] == 'x' && out[1] == 'y', "bytes before the output position changed");
    FUZZ_CHECK(count <= text_size, "rendered header longer than the header");

    bool seen_reference = false;
    const std::string expected = reference::reference_decode_header_words(fuzz::as_text(in), seen_reference);
    FUZZ_CHECK(fuzz::as_text(byte_view(out).subspan(2)) == expected, "rendering differs from the reference");
    FUZZ_CHECK(seen == seen_reference, "japanese_seen differs from the reference");

    // One word alone: what it takes and what it gives agree with rendering
    // exactly that stretch.
    std::vector<byte> word;
    bool word_seen = false;
    const std::size_t taken = decode_encoded_word(in, word, word_seen);
    if (taken != npos) {
        FUZZ_CHECK(taken <= text_size, "a word longer than its text");
        bool stretch_seen = false;
        const std::string stretch = reference::reference_decode_header_words(fuzz::as_text(in.first(taken)), stretch_seen);
        FUZZ_CHECK(fuzz::as_text(word) == stretch, "one word differs from its rendering");
        FUZZ_CHECK(word_seen == stretch_seen, "one word's japanese_seen differs");
    } else {
        FUZZ_CHECK(word.empty(), "no word, yet bytes appended");
    }
    return 0;
}
