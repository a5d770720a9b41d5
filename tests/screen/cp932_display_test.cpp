// Tests src/inspect/cp932_display.cpp: every one- and two-byte sequence shown
// as the C library's CP932 converter (iconv) reads it, and the unit rules
// (what a lead byte takes along, ranges, a Shift_JIS terminal). The
// explain tool's own tables (tests/explain/sjis_display_test.cpp) check the
// same units through its display.
#include "inspect/cp932_display.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "base/sjis_lead.h"

namespace ngscreen {
namespace {

// The sequence in UTF-8 by iconv, or empty when iconv has no character for
// it, or when the character is a control character (shown in hex).
std::string by_iconv(iconv_t cd, const std::string& sequence) {
    // iconv takes non-const pointers into its input, so the sequence is copied into a string it
    // may advance through.
    std::string in = sequence;
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char out[16];
    char* out_at = out;
    std::size_t out_left = sizeof out;
    const std::size_t r = iconv(cd, &in_at, &in_left, &out_at, &out_left);
    // Resets the converter's state, so nothing from this sequence carries into the next call.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A failed call, input left unconverted or no output at all each count as no character.
    if (r == static_cast<std::size_t>(-1) || in_left != 0 || out_at == out) return {};
    const auto first = static_cast<unsigned char>(out[0]);
    // A first UTF-8 byte below 0x20, or 0x7F, is a C0 control. C2 followed by a byte below A0
    // encodes U+0080 to U+009F, the C1 controls. Both are shown in hex.
    if (first < 0x20 || first == 0x7F || (first == 0xC2 && static_cast<unsigned char>(out[1]) < 0xA0)) return {};
    return std::string(out, static_cast<std::size_t>(out_at - out));
}

// The expected display of bytes with no character, one mark per byte, built with the display's own
// append_hex_mark.
std::string hex_marks(const std::string& sequence) {
    std::string s;
    for (const char c : sequence) append_hex_mark(s, static_cast<byte>(c));
    return s;
}

TEST(Cp932Display, EverySequenceAsIconvReadsIt) {
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "the C library has no CP932 converter";
    int differences = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        // Each lead byte is tried with all 256 trail bytes, and every other high byte is tried
        // alone; bytes below 0x80 are not tried.
        const int trails = is_sjis_lead(static_cast<byte>(b)) ? 256 : 1;
        for (int t = 0; t < trails; ++t) {
            std::string sequence(1, static_cast<char>(b));
            if (trails > 1) sequence += static_cast<char>(t);
            const std::string converted = by_iconv(cd, sequence);
            const std::string want = converted.empty() ? hex_marks(sequence) : converted;
            const std::vector<display_unit> units =
                cp932_display_units(bytes_of(sequence), 0, sequence.size(), display_target::utf8);
            // Every sequence must come back as exactly one unit: a lead byte takes its trail along
            // even when the pair has no character.
            ASSERT_EQ(units.size(), 1u) << b << " " << t;
            // Only the first ten differences are reported, to keep the output short; the count at
            // the end still covers every sequence.
            if (units[0].shown != want && ++differences <= 10)
                ADD_FAILURE() << hex_marks(sequence) << ": shown " << units[0].shown << ", iconv " << want;
            // A shown character takes one column per byte, and hex takes four columns per byte:
            // "<85>" is four columns.
            EXPECT_EQ(units[0].columns, converted.empty() ? 4 * static_cast<int>(sequence.size())
                                                          : static_cast<int>(sequence.size()));
        }
    }
    iconv_close(cd);
    EXPECT_EQ(differences, 0);
}

TEST(Cp932Display, Units) {
    // Each row gives a text, a byte range within it, the terminal kind and the shown strings of
    // the units in order.
    const struct {
        const char* name;
        std::string text;
        std::size_t from, to;
        display_target target;
        std::vector<std::string> shown;
    } rows[] = {
        {"ascii and a pair", "A\x82\xA0", 0, 3, display_target::utf8, {"A", "\xE3\x81\x82"}},
        {"a range ending inside a character takes it whole", "A\x82\xA0" "B", 1, 2, display_target::utf8,
         {"\xE3\x81\x82"}},
        {"`to` past the end is the end", "AB", 1, 99, display_target::utf8, {"B"}},
        {"lead byte last", "\x85", 0, 1, display_target::utf8, {"<85>"}},
        {"lead byte takes a control byte along", "\x82\n", 0, 2, display_target::utf8, {"<82><0A>"}},
        {"user-defined row: private use", "\xF0\x40\xF9\xFC", 0, 4, display_target::utf8,
         {"\xEE\x80\x80", "\xEE\x9D\x97"}},
        {"a Shift_JIS terminal gets the bytes", "\x82\xA0\xB1", 0, 3, display_target::shift_jis,
         {"\x82\xA0", "\xB1"}},
        {"a Shift_JIS terminal still gets hex for a non-character", "\x85\x40", 0, 2, display_target::shift_jis,
         {"<85><40>"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> shown;
        for (const display_unit& u : cp932_display_units(bytes_of(r.text), r.from, r.to, r.target))
            shown.push_back(u.shown);
        EXPECT_EQ(shown, r.shown);
    }
    // cp932_display joins the shown strings of all units of the text; the lead byte at the end
    // comes out in hex.
    EXPECT_EQ(cp932_display(bytes_of(std::string("\x82\xA0" "A\x85"))), "\xE3\x81\x82" "A<85>");
}

}  // namespace
}  // namespace ngscreen
