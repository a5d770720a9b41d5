// part_header_test.cpp — read_part_header (decode/part_header.cpp) against a
// search of the header for each text alone: headers built from the texts
// themselves, cut, overlapping and near-missed, so that the stems occur
// where the full text does not and the full texts overlap one another.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "decode/part_header.h"
#include "support/test_support.h"

namespace ngscreen::testing {
namespace {

// Pairs a text with the flag of part_header_marks that must be set exactly when the header holds
// that text anywhere, byte for byte.
struct expected_marks {
    std::string_view text;
    bool part_header_marks::*mark;
};

// The texts share stems: "Content-Type:" is a prefix of the next five, so a header holding any of
// them must also set content_type, and each flag is checked on its own.
const expected_marks texts[] = {
    {"Content-Type:", &part_header_marks::content_type},
    {"Content-Type: text/html", &part_header_marks::text_html},
    {"Content-Type: text/plain", &part_header_marks::text_plain},
    {"Content-Type: multipart/alternative", &part_header_marks::multipart_alternative},
    {"Content-Type: multipart/related", &part_header_marks::multipart_related},
    {"Content-Type: multipart/mixed", &part_header_marks::multipart_mixed},
    {"Content-Transfer-Encoding: base64", &part_header_marks::base64},
    {"Content-Transfer-Encoding: quoted-printable", &part_header_marks::quoted_printable},
};
// Quoted or bare and in either case, all four spellings feed the single charset_jis flag.
const std::string_view charsets[] = {"charset=\"iso-2022-jp\"", "charset=\"ISO-2022-JP\"", "charset=iso-2022-jp",
                                     "charset=ISO-2022-JP"};

// For each text, std::string::find on the header gives the expected flag, so read_part_header must
// agree with eight separate substring searches and one combined charset search.
void expect_like_one_search_each(const std::string& header) {
    const part_header_marks got = read_part_header(bytes_of(header));
    for (const expected_marks& t : texts)
        EXPECT_EQ(got.*t.mark, header.find(t.text) != std::string::npos) << t.text << " in " << escaped(header);
    bool jis = false;
    // For example, "charset=\"iso-2022-jp\n" lacks the closing quote and matches none of the four,
    // so jis stays false.
    for (const std::string_view c : charsets) jis = jis || header.find(c) != std::string::npos;
    EXPECT_EQ(got.charset_jis, jis) << "charset in " << escaped(header);
}

TEST(PartHeader, Rows) {
    const std::string rows[] = {
        "",
        "Content-Type: text/html; charset=ISO-2022-JP\n",
        "content-type: text/html\n",                                  // case counts
        "Content-Type:text/plain\n",                                  // spacing counts
        "Content-Type: text/plainContent-Type: multipart/mixed\n",    // two in a row
        "Content-TContent-Type: multipart/related\n",                 // a stem inside a stem
        "X-Note: Content-Type: text/plain in a value\n",              // anywhere counts
        "Content-Transfer-Encoding: base6\nContent-Type: text/html\n",  // a cut text
        "Content-Transfer-Encoding: quoted-printable\ncharset=\"iso-2022-jp\n",
        "charset=charset=ISO-2022-JP\n",
        "Content-T",
        "charset=",
    };
    for (const std::string& h : rows) expect_like_one_search_each(h);
}

TEST(PartHeader, RandomHeadersOfTheTextsPieces) {
    // A fixed seed, so a failing header comes back on every run.
    std::mt19937 rng(4242);
    std::vector<std::string_view> pieces;
    for (const expected_marks& t : texts) pieces.push_back(t.text);
    for (const std::string_view c : charsets) pieces.push_back(c);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        std::string header;
        // From 0 to 5 pieces, so empty headers occur too.
        const int count = static_cast<int>(rng() % 6);
        for (int k = 0; k < count; ++k) {
            const std::string_view p = pieces[rng() % pieces.size()];
            // One piece in three is cut to a random prefix, from empty to whole, so a stem occurs
            // where its full text does not.
            std::string piece(p.substr(0, rng() % 3 == 0 ? rng() % (p.size() + 1) : p.size()));
            // One non-empty piece in four has a single byte replaced by one of the six characters,
            // each of which occurs in the texts, giving near misses.
            if (!piece.empty() && rng() % 4 == 0) piece[rng() % piece.size()] = "xC-:\n "[rng() % 6];
            header += piece;
            // Half the time the pieces run together, so one text's end can meet another's start.
            if (rng() % 2) header += "\n";
        }
        expect_like_one_search_each(header);
        // Stops at the first failing header rather than repeating the report thousands of times.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace ngscreen::testing
