// Tests the converters to CP932 of full-MIME mode (utf8_to_cp932.cpp,
// euc_jp_to_cp932.cpp, sjis_to_cp932.cpp, iso2022jp_to_cp932.cpp, charset.cpp):
// a table of rows per converter (main path, dropped characters, bytes that
// are not valid and pass through, edges), every EUC-JP and Shift_JIS pair and
// every ISO-2022-JP position against the system's iconv, and each converter
// in place with its output never longer than its input.
#include <gtest/gtest.h>

#include <iconv.h>

#include <functional>

#include "support/test_support.h"
#include "transform/charsets/charset.h"
#include "transform/charsets/euc_jp_to_cp932.h"
#include "transform/charsets/iso2022jp_to_cp932.h"
#include "transform/charsets/sjis_to_cp932.h"
#include "transform/charsets/utf8_to_cp932.h"

namespace ngscreen {
namespace {

using testing::hex;
using converter = std::size_t (*)(byte_view, byte*, bool&);

// A converter's output and its seen flag, kept together so a row can check both.
struct converted {
    std::string bytes;
    bool seen;
};

// Runs f into a separate buffer one byte longer than the input, so the byte just past the input's
// length shows whether f wrote there; seen starts false, and the first n bytes are returned with
// the flag.
converted run(converter f, std::string_view in) {
    std::vector<byte> out(in.size() + 1, 0xEE);  // a stray write shows as 0xEE
    bool seen = false;
    const std::size_t n = f(bytes_of(in), out.data(), seen);
    // Output no longer than input is what the in-place run in check_rows relies on.
    EXPECT_LE(n, in.size());
    // Only the first byte past the input is watched, so this catches a write that runs one byte
    // over.
    EXPECT_EQ(out[in.size()], 0xEE) << "wrote past the input's length";
    return {std::string(as_chars(byte_view(out.data(), n))), seen};
}

// One case: in is the raw input, out the expected bytes as hex() prints them, for example "82 A0",
// and seen the flag expected from the first run.
struct row {
    const char* name;
    std::string in;
    const char* out;  // hex
    bool seen;
};

// Each row runs twice: once through run with a separate buffer, where bytes and flag are both
// checked, and once in place, with the output pointer equal to the input, where only the bytes are
// checked against the same hex.
void check_rows(converter f, const std::vector<row>& rows) {
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + testing::escaped(r.in));
        const converted c = run(f, r.in);
        EXPECT_EQ(hex(bytes_of(c.bytes)), r.out);
        EXPECT_EQ(c.seen, r.seen);
        // In place, the same bytes.
        std::vector<byte> buf(r.in.begin(), r.in.end());
        bool seen = false;
        // The converter reads and writes one buffer here, so a step that wrote ahead of its
        // reading position would change bytes still to be read.
        const std::size_t n = f(buf, buf.data(), seen);
        EXPECT_EQ(hex(byte_view(buf.data(), n)), r.out) << "in place";
    }
}

using namespace std::string_literals;

// In these rows, characters CP932 lacks are dropped so the text around them joins, byte sequences
// that are not valid UTF-8 are copied unchanged, a zero byte ends the output, and seen is true
// only where the output holds a two-byte code.
TEST(Utf8ToCp932, Rows) {
    check_rows(convert_utf8_to_cp932, {
        // main path
        {"empty", "", "", false},
        {"ascii", "abc", "61 62 63", false},
        {"hiragana", "\xE3\x81\x82\xE3\x81\x84", "82 A0 82 A2", true},
        {"half-width katakana is one byte", "\xEF\xBD\xB1", "B1", false},
        {"greek from two bytes", "\xCE\xB1", "83 BF", true},
        {"wave dash folds to the full-width tilde", "\xE3\x80\x9C", "81 60", true},
        {"IBM kanji gets the Windows code", "\xE7\xBA\x8A", "FA 5C", true},
        // characters CP932 cannot hold are dropped and join what is around
        {"emoji inside a word", "\xE5\xAE\x9D\xF0\x9F\x98\x80\xE7\x9F\xB3", "95 F3 90 CE", true},
        {"zero-width space inside a word", "a\xE2\x80\x8B" "b", "61 62", false},
        {"byte-order mark", "\xEF\xBB\xBF" "a", "61", false},
        {"private-use phone emoji", "\xEE\x98\xBE", "", false},
        {"hangul", "\xEA\xB0\x80", "", false},
        // bytes that are not UTF-8 pass through
        {"lone continuation byte", "\x80" "a", "80 61", false},
        {"lead without continuation", "\xC3(", "C3 28", false},
        {"overlong slash", "\xC0\xAF", "C0 AF", false},
        {"overlong three bytes", "\xE0\x80\xAF", "E0 80 AF", false},
        {"surrogate", "\xED\xA0\x80", "ED A0 80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "F4 90 80 80", false},
        {"truncated at the end", "a\xE3\x81", "61 E3 81", false},
        {"shift_jis bytes are not UTF-8", "\x82\xA0", "82 A0", false},
        {"0xFF", "\xFF", "FF", false},
        // a zero byte ends the input
        {"zero byte", "a\0\xE3\x81\x82"s, "61", false},
    });
}

// EUC-JP rows: 0x8E starts a two-byte half-width katakana, which becomes one byte, and 0x8F a
// three-byte JIS X 0212 code; a lead without a valid follow-up is copied as it is.
TEST(EucJpToCp932, Rows) {
    check_rows(convert_euc_jp_to_cp932, {
        {"empty", "", "", false},
        {"hiragana", "\xA4\xA2", "82 A0", true},
        {"kanji level 1", "\xB0\xA1", "88 9F", true},
        {"half-width katakana", "\x8E\xB1", "B1", false},
        {"JIS X 0212 kanji that CP932 holds", "\x8F\xB0\xA9", "FA 68", true},
        {"eucJP-ms small roman two", "\x8F\xF3\xF4", "FA 41", true},
        {"JIS X 0212 tilde is full-width", "\x8F\xA2\xB7", "81 60", true},
        {"NEC row 13 circled one", "\xAD\xA1", "87 40", true},
        {"wave dash", "\xA1\xC1", "81 60", true},
        // dropped
        {"JIS X 0212 character outside CP932", "\x8F\xA2\xAF", "", false},
        {"empty cell", "\xA9\xA1", "", false},
        {"user-defined row", "\xF5\xA1", "", false},
        // not EUC-JP: passes through
        {"lead then ascii", "\xA4" "A", "A4 41", false},
        {"lone lead at the end", "a\xA4", "61 A4", false},
        {"0x8E with a bad second byte", "\x8E\xE0", "8E E0", false},
        {"0x8E at the end", "\x8E", "8E", false},
        {"0x8F with one byte", "\x8F\xB0", "8F B0", false},
        {"0x80 and 0xFF", "\x80\xFF", "80 FF", false},
        {"zero byte", "\xA4\xA2\0\xA4\xA2"s, "82 A0", true},
    });
}

// Shift_JIS rows: most pairs keep their bytes, characters CP932 holds at more than one code move
// to the code shown, and a lead without a valid trail is copied with what follows.
TEST(SjisToCp932, Rows) {
    check_rows(convert_sjis_to_cp932, {
        {"empty", "", "", false},
        {"hiragana", "\x82\xA0", "82 A0", true},
        {"trail byte in ascii range", "\x83\x41", "83 41", true},
        {"half-width katakana", "\xB1\xDF", "B1 DF", false},
        {"NEC row 13 kept", "\x87\x40", "87 40", true},
        {"NEC-selected IBM becomes IBM", "\xED\x40", "FA 5C", true},
        {"IBM roman numeral one becomes NEC row 13", "\xFA\x4A", "87 54", true},
        {"IBM not sign becomes row 2", "\xFA\x54", "81 CA", true},
        // dropped
        {"docomo emoji in the user-defined area", "a\xF8\x9F" "b", "61 62", false},
        {"empty cell", "\x85\x40", "", false},
        // not Shift_JIS: passes through
        {"lead then a space", "\x82 ", "82 20", false},
        {"lead then 0x7F", "\x82\x7F", "82 7F", false},
        {"lead at the end", "a\x82", "61 82", false},
        {"windows-only single bytes", "\x80\xA0\xFD\xFF", "80 A0 FD FF", false},
        {"zero byte", "\x82\xA0\0\x82\xA0"s, "82 A0", true},
    });
}

// ISO-2022-JP rows: escape sequences and SO/SI set the state and do not reach the output, the
// state lasts across line ends, and an unknown or cut escape is copied as it is.
TEST(Iso2022JpToCp932, Rows) {
    check_rows(convert_iso2022jp_to_cp932, {
        {"empty", "", "", false},
        {"one character", "\x1b$B\x24\x22\x1b(B", "82 A0", true},
        {"text around", "A\x1b$B\x24\x22\x1b(BZ", "41 82 A0 5A", true},
        {"jis 1978", "\x1b$@\x30\x21\x1b(B", "88 9F", true},
        {"jis x 0213 plane 1 designation", "\x1b$(Q\x30\x21", "88 9F", true},
        {"roman", "\x1b(J\x5C\x7E", "5C 7E", false},
        {"half-width katakana", "\x1b(I\x31\x5F\x1b(B1", "B1 DF 31", false},
        {"SO and SI katakana", "a\x0e\x31\x5F\x0f\x31", "61 B1 DF 31", false},
        {"SI returns to the pair state", "\x1b$B\x24\x22\x0e\x31\x0f\x24\x22", "82 A0 B1 82 A0", true},
        {"a lone SI or a second SO vanishes", "\x0f" "a\x0e\x0e\x31\x0f", "61 B1", false},
        {"jis x 0212", "\x1b$(D\x30\x29", "FA 68", true},
        {"NEC row 13", "\x1b$B\x2D\x21", "87 40", true},
        {"NEC-selected IBM gets the Windows code", "\x1b$B\x79\x21", "FA 5C", true},
        {"line end keeps the state", "\x1b$B\x24\x22\n\x24\x22", "82 A0 0A 82 A0", true},
        // dropped
        {"carrier emoji code", "\x1b$B\x75\x21\x1b(Bx", "78", false},
        {"empty cell", "\x1b$B\x29\x21", "", false},
        // passes through
        {"unknown escape", "\x1b(Zx", "1B 28 5A 78", false},
        {"escape at the end", "a\x1b", "61 1B", false},
        {"lone first byte at the end", "\x1b$B\x24", "24", false},
        {"eight-bit byte in a pair state", "\x1b$B\xA4\xA2", "A4 A2", false},
        {"utf-8 labelled iso-2022-jp", "\xE3\x81\x82", "E3 81 82", false},
        {"zero byte", "\x1b$B\x24\x22\0\x24\x22"s, "82 A0", true},
    });
}

// iconv's answer for `in`, or nothing when iconv refuses it.
std::optional<std::string> iconv_answer(iconv_t cd, std::string_view in) {
    char out[32];
    char* src = const_cast<char*>(in.data());
    char* dst = out;
    std::size_t in_left = in.size(), out_left = sizeof out;
    // Resetting the descriptor first keeps shift state left by the previous input from affecting
    // this one, since each descriptor is reused for every candidate.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A result of -1 means iconv found an invalid, incomplete or unconvertible input; counts of
    // irreversible conversions are not -1 and are accepted.
    if (iconv(cd, &src, &in_left, &dst, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    // The call with no input ends the conversion, writing any closing bytes a stateful target
    // needs; a failure there also counts as a refusal.
    if (iconv(cd, nullptr, nullptr, &dst, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    // The bytes written are the buffer's size less the space left.
    return std::string(out, sizeof out - out_left);
}

// Every character iconv reads in `from` (each candidate made by `make`) comes
// out as iconv's CP932 code for it, taken through Unicode so that duplicate
// codes meet in the one Windows writes.
void check_against_iconv(const char* from, converter f, const std::function<std::string(int, int)>& make,
                         int lo, int hi, int minimum) {
    iconv_t to_utf8 = iconv_open("UTF-8", from);
    iconv_t to_cp932 = iconv_open("CP932", "UTF-8");
    // GTEST_SKIP returns from this helper and marks the test skipped; each caller has nothing
    // after the call.
    if (to_utf8 == reinterpret_cast<iconv_t>(-1) || to_cp932 == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "iconv cannot convert " << from << " or CP932 here";
    int compared = 0, wrong = 0;
    // wrong is checked only by the outer loop, so a row in progress finishes before the comparison
    // stops after twenty failures.
    for (int b1 = lo; b1 <= hi && wrong < 20; ++b1) {
        for (int b2 = 0x21; b2 <= 0xFE; ++b2) {
            const std::string in = make(b1, b2);
            // make returns an empty string for a position it does not want tried.
            if (in.empty()) continue;
            const auto utf8 = iconv_answer(to_utf8, in);
            // A sequence iconv cannot read is no character of the encoding and is neither compared
            // nor counted.
            if (!utf8) continue;
            // Characters CP932 cannot hold, or holds only in its private area, are dropped.
            const auto cp932 = iconv_answer(to_cp932, *utf8);
            // A three-byte UTF-8 sequence starting 0xEE is a code point from U+E000 to U+EFFF, in
            // the private use area.
            const bool private_use = utf8->size() == 3 && byte((*utf8)[0]) == 0xEE;
            // Where iconv has no CP932 code or the character is private use, the converter must
            // give no bytes at all.
            const std::string want = cp932 && !private_use ? *cp932 : std::string();
            const converted got = run(f, in);
            if (got.bytes != want) {
                ADD_FAILURE() << from << " " << hex(bytes_of(in)) << " -> " << hex(bytes_of(got.bytes))
                              << ", iconv " << hex(bytes_of(want));
                ++wrong;
            }
            // Each compared position counts, matched or not.
            ++compared;
        }
    }
    iconv_close(to_utf8);
    iconv_close(to_cp932);
    // A floor on compared positions, so an iconv that reads only a few of them cannot let the test
    // pass.
    EXPECT_GE(compared, minimum);
}

// Two-byte EUC-JP: lead and trail both 0xA1-0xFE; make gives nothing for trails below 0xA1.
TEST(EucJpToCp932, AgreesWithIconvOnEveryPair) {
    check_against_iconv("EUC-JP", convert_euc_jp_to_cp932,
                        [](int a, int b) { return b >= 0xA1 ? std::string{char(a), char(b)} : std::string(); },
                        0xA1, 0xFE, 6800);
}

// The same grid behind the 0x8F prefix, the three-byte JIS X 0212 codes.
TEST(EucJpToCp932, AgreesWithIconvOnEveryJisX0212Character) {
    check_against_iconv("EUC-JP", convert_euc_jp_to_cp932,
                        [](int a, int b) { return b >= 0xA1 ? std::string{'\x8F', char(a), char(b)} : std::string(); },
                        0xA1, 0xFE, 5800);
}

// iconv's CP932 is the source here, so each pair it reads must come out as the code it has through
// Unicode.
TEST(SjisToCp932, AgreesWithIconvOnEveryPair) {
    check_against_iconv("CP932", convert_sjis_to_cp932,
                        [](int a, int b) {
                            // Leads 0x81-0x9F, 0xE0-0xEF and 0xFA-0xFC; 0xF0-0xF9 are not tried.
                            const bool lead = (a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xEF) || (a >= 0xFA && a <= 0xFC);
                            // Trails 0x40-0xFC without 0x7F.
                            return lead && b >= 0x40 && b <= 0xFC && b != 0x7F ? std::string{char(a), char(b)} : std::string();
                        },
                        0x81, 0xFC, 7000);
}

TEST(Iso2022JpToCp932, AgreesWithIconvOnEveryPosition) {
    check_against_iconv("ISO-2022-JP", convert_iso2022jp_to_cp932,
                        [](int a, int b) {
                            // Each position is wrapped in the escape into the two-byte set and the
                            // escape back, so each input is a complete ISO-2022-JP text; trails
                            // above 0x7E are left out.
                            return b <= 0x7E ? "\x1b$B"s + char(a) + char(b) + "\x1b(B" : std::string();
                        },
                        0x21, 0x7E, 6800);
}

// Per these rows, case is ignored, surrounding spaces and double quotes are stripped, an empty or
// quoted empty name gives none, and a name matching no label gives other.
TEST(Charset, Names) {
    const std::pair<const char*, charset_kind> rows[] = {
        {"utf-8", charset_kind::utf8},          {"UTF8", charset_kind::utf8},
        {"\"uTf-8\"", charset_kind::utf8},      {"Shift_JIS", charset_kind::shift_jis},
        {"shift-jis", charset_kind::shift_jis}, {"SJIS", charset_kind::shift_jis},
        {"x-sjis", charset_kind::shift_jis},    {"Windows-31J", charset_kind::shift_jis},
        {"cp932", charset_kind::shift_jis},     {"MS_Kanji", charset_kind::shift_jis},
        {"EUC-JP", charset_kind::euc_jp},       {"x-euc-jp", charset_kind::euc_jp},
        {"isO-2022-JP", charset_kind::iso2022jp}, {" \"ISO-2022-JP\" ", charset_kind::iso2022jp},
        {"iso-2022-jp-2", charset_kind::iso2022jp}, {"us-ascii", charset_kind::ascii},
        {"", charset_kind::none},               {"\"\"", charset_kind::none},
        {"iso-8859-1", charset_kind::single_byte}, {"utf-16", charset_kind::utf16},
        {"utf-8x", charset_kind::other},        {"iso-2022-kr", charset_kind::other},
        {"MS932", charset_kind::shift_jis},     {"eucJP-ms", charset_kind::euc_jp},
        {"EUC-JP-MS", charset_kind::euc_jp},    {"ujis", charset_kind::euc_jp},
        {"eucJP", charset_kind::euc_jp},        {"EUC-JISX0213", charset_kind::euc_jp},
        {"Shift_JISX0213", charset_kind::shift_jis}, {"Shift_JIS-2004", charset_kind::shift_jis},
        {"ISO-2022-JP-MS", charset_kind::iso2022jp}, {"CP50220", charset_kind::iso2022jp},
        {"cp50221", charset_kind::iso2022jp},   {"CP50222", charset_kind::iso2022jp},
        {"iso-2022-jp-3", charset_kind::iso2022jp}, {"iso-2022-jp-2004", charset_kind::iso2022jp},
        {"csShiftJIS", charset_kind::shift_jis}, {"cseucpkdfmtjapanese", charset_kind::euc_jp},
        {"unicode-1-1-utf-8", charset_kind::utf8}, {"csISO2022JP", charset_kind::iso2022jp},
        {"ascii", charset_kind::ascii},         {"UTF-16LE", charset_kind::utf16le},
        {"utf-16be", charset_kind::utf16be},    {"GBK", charset_kind::gbk},
        {"GB18030", charset_kind::gb18030},    {"big5-hkscs", charset_kind::big5},
        {"ks_c_5601-1987", charset_kind::euc_kr}, {"iso-2022-cn", charset_kind::other},
        {"a-charset-name-longer-than-any-label-the-table-holds", charset_kind::other},
        {"latin9", charset_kind::single_byte},  {"LATIN-9", charset_kind::single_byte},
        {"l9", charset_kind::single_byte},      {"latin-10", charset_kind::other},
    };
    for (const auto& [name, kind] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(classify_charset(name), kind);
    }
}

// The names iconv and Python give ISO-8859-15 read as the standard's labels.
TEST(Charset, Latin9IsIso885915) {
    for (const char* name : {"latin9", "Latin-9", "l9", "csisolatin9"}) {
        SCOPED_TRACE(name);
        // The table field must be the same for each alias, and the reported name is the canonical
        // one.
        EXPECT_EQ(find_charset(name).table, find_charset("iso-8859-15").table);
        EXPECT_EQ(find_charset(name).name, "ISO-8859-15");
    }
}

// Bytes of the other kind are copied one for one, including the pair 82 A0 that would be
// Shift_JIS, and seen stays false.
TEST(Charset, OtherCharsetsAreCopied) {
    const std::string latin1 = "caf\xE9 \x82\xA0";
    // The output buffer is exactly the input's size, so a copy has no room to grow.
    std::vector<byte> out(latin1.size(), 0);
    bool seen = false;
    const std::size_t n = convert_to_cp932(charset_kind::other, bytes_of(latin1), out.data(), seen);
    EXPECT_EQ(hex(byte_view(out.data(), n)), hex(bytes_of(latin1)));
    EXPECT_FALSE(seen);
}

}  // namespace
}  // namespace ngscreen
