// The canonical form on the real corpus: with every labelled phrase of
// tests/corpus/real/labels.tsv as the list, a message gains no match in
// full-MIME mode that it did not have before the canonical form, unless
// the phrase is labelled as standing in that message, or stands in it in
// other ASCII letter case (where the reader sees it either way); and every
// phrase found before is found after.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "screen/screen.h"
#include "support/test_support.h"
#include "transform/canonical/canonical_form.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;

// ASCII letters in lower case; the trail byte of a two-byte code kept.
std::string lower_ascii(byte_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const byte c = s[i];
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < s.size()) out += static_cast<char>(s[++i]);
    }
    return out;
}

TEST(CanonicalFalseMatch, NoMessageGainsAnUnseenPhrase) {
    const auto labels = testing::corpus_labels();
    std::set<std::string> phrases;
    std::set<std::pair<std::string, std::string>> visible;  // (file, phrase bytes)
    for (const auto& l : labels) {
        const std::string bytes = testing::from_hex(l.phrase_hex);
        phrases.insert(bytes);
        visible.insert({l.file, bytes});
    }
    const ng_list empty = load_ng_list(testing::to_bytes("\n"));
    int messages = 0;
    for (const auto& entry : fs::directory_iterator(testing::corpus_dir())) {
        if (entry.path().extension() != ".eml") continue;
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        std::vector<byte> message = testing::to_bytes(testing::read_file(entry.path()));
        const screen_result r =
            screen_message(message, empty, screen_options{.mode = screen_mode::full_mime, .keep_text_before_canonical = true});
        for (const std::string& phrase : phrases) {
            std::vector<byte> form = testing::to_bytes(phrase);
            form.resize(canonicalize_cp932(form));
            const bool before = find_bytes(r.text_before_canonical, phrase) != npos;
            const bool after = find_bytes(r.text, byte_view(form)) != npos;
            EXPECT_TRUE(!before || after) << "lost: " << testing::escaped(phrase);
            if (after && !before) {
                const bool other_case = lower_ascii(r.text_before_canonical).find(lower_ascii(bytes_of(phrase))) !=
                                        std::string::npos;
                EXPECT_TRUE(other_case || visible.count({file, phrase}))
                    << "gained a phrase it does not show: " << testing::escaped(phrase);
            }
        }
        ++messages;
    }
    EXPECT_EQ(messages, 50);
}

}  // namespace
}  // namespace ngscreen
