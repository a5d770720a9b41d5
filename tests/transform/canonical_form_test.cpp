// Tests canonical_form.cpp (the canonical form of CP932 text) and
// unicode_fold.cpp (what the UTF-8 converter and the character references
// write for characters CP932 cannot hold). Rows are written in UTF-8 and
// turned into CP932 by the C library's iconv, so the expected bytes never
// come from the code under test. Groups: a table per rule, each with the
// disguises it undoes and near misses that must not change; bad bytes; and
// every short string over an alphabet of the characters the rules look at,
// checked for length, in-place use and a second pass changing nothing.
#include <gtest/gtest.h>

#include <functional>

#include "reference/canonical_form.h"
#include "support/test_support.h"
#include "transform/canonical/canonical_form.h"
#include "transform/html/char_refs.h"
#include "transform/charsets/utf8_to_cp932.h"

namespace ngscreen {
namespace {

using testing::escaped;

struct row {
    const char* name;
    const char* in;   // UTF-8, turned into CP932
    const char* out;  // UTF-8, turned into CP932
};

std::string cp932(std::string_view utf8) { return testing::iconv_convert(utf8, "UTF-8", "CP932"); }

std::string canonical(std::string_view text) {
    std::vector<byte> buf(text.begin(), text.end());
    const std::size_t n = canonicalize_cp932(buf);
    EXPECT_LE(n, text.size());
    return std::string(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
}

void check_rows(const std::vector<row>& rows) {
    for (const row& r : rows) {
        const std::string in = cp932(r.in), want = cp932(r.out);
        SCOPED_TRACE(std::string(r.name) + ": " + r.in);
        const std::string got = canonical(in);
        EXPECT_EQ(escaped(got), escaped(want));
        EXPECT_EQ(escaped(canonical(got)), escaped(got)) << "a second pass changed it";
    }
}

TEST(CanonicalForm, WidthAndCompatibility) {
    check_rows({
        {"full-width ASCII", "ｖｉａｇｒａ", "viagra"},
        {"full-width digits and signs", "１２３！＃", "123!#"},
        {"full-width katakana to half-width", "カジノ", "ｶｼﾞﾉ"},
        {"half-width katakana stay", "ｶｼﾞﾉ", "ｶｼﾞﾉ"},
        {"semi-voiced", "パチンコ", "ﾊﾟﾁﾝｺ"},
        {"vu", "ヴ", "ｳﾞ"},
        {"prolonged sound mark", "ビール", "ﾋﾞｰﾙ"},
        {"small katakana", "ショップ", "ｼｮｯﾌﾟ"},
        // Small ka, ke and wa have no half-width form: they are the large
        // kana (ヵジノ reads カジノ). Wi and we stay.
        {"small katakana without a half-width form", "ヵヶヰヱヮ", "ｶｹヰヱﾜ"},
        {"small ka as a disguise", "ヵジノ", "ｶｼﾞﾉ"},
        {"japanese punctuation", "「カ」。、・", "｢ｶ｣｡､･"},
        {"roman numerals that fit", "ⅴⅰⅱ", "viii"},
        {"parenthesised and circled ideographs", "㈱㊤", "株上"},
        {"units", "㎏㎝", "kgcm"},
        {"NEC-selected IBM duplicate", "\xE7\xBA\x8A", "\xE7\xBA\x8A"},
        {"compatibility ideograph of the IBM rows", "\xEF\xA4\xA9", "朗"},
        // Near misses: spellings whose NFKC form is longer than their code
        // are kept, and text that is already canonical does not move.
        {"roman three is kept", "Ⅲ", "Ⅲ"},
        {"telephone sign is kept", "℡", "℡"},
        {"era name square is kept", "㍻", "㍻"},
        {"hiragana stay", "ひらがな", "ひらがな"},
        // A circled number marks a list item: it is not digits running on
        // into the text after it (⑱禁止 is item 18, 禁止).
        {"circled numbers stay", "①⑳", "①⑳"},
        {"a numbered item", "⑱禁止", "⑱禁止"},
        {"kanji stay", "未公開株", "未公開株"},
    });
}

TEST(CanonicalForm, LetterCase) {
    check_rows({
        {"capitals", "VIAGRA", "viagra"},
        {"mixed", "Viagra", "viagra"},
        {"full-width capitals", "ＶＩＡＧＲＡ", "viagra"},
        {"digits and signs stay", "A1-B2_c3@X.COM", "a1-b2_c3@x.com"},
        {"greek capitals are no ASCII letters", "ΣΩ", "ΣΩ"},
    });
}

TEST(CanonicalForm, Marks) {
    check_rows({
        {"spacing dakuten after katakana", "カシ゛ノ", "ｶｼﾞﾉ"},
        {"half-width dakuten after full-width katakana", "カシﾞノ", "ｶｼﾞﾉ"},
        {"handakuten", "ハ゜チンコ", "ﾊﾟﾁﾝｺ"},
        {"hiragana composed", "か゛は゜", "がぱ"},
        {"hiragana with half-width marks", "かﾞはﾟ", "がぱ"},
        // Near misses: a mark after a kana that cannot take it stays a mark.
        {"after a vowel", "ア゛", "ｱﾞ"},
        {"after hiragana a", "あ゛", "あﾞ"},
        {"handakuten after ka", "か゜", "かﾟ"},
        {"alone, as the half-width mark", "゛", "ﾞ"},
        {"after a letter", "aﾞ", "aﾞ"},
    });
}

// Marks a reader takes for a dakuten or handakuten are read so between a
// kana that takes the mark and a kana; quoting around or after kana, and the
// marks after anything else, stay.
TEST(CanonicalForm, MarksUsedAsMarks) {
    check_rows({
        {"right double quotation mark as dakuten", "カシ”ノ", "ｶｼﾞﾉ"},
        {"straight double quote as dakuten", "カシ\"ノ", "ｶｼﾞﾉ"},
        {"double prime as dakuten", "カシ″ノ", "ｶｼﾞﾉ"},
        {"full-width quote as dakuten", "カシ＂ノ", "ｶｼﾞﾉ"},
        {"degree sign as handakuten", "ハ°チンコ", "ﾊﾟﾁﾝｺ"},
        {"after half-width kana", "ｶｼ\"ﾉ", "ｶｼﾞﾉ"},
        {"after hiragana", "か”き", "がき"},
        {"before a kana look-alike", "カシ”力", "ｶｼﾞｶ"},
        {"after a spelled-out kana", "カ シ”ノ", "ｶｼﾞﾉ"},
        // Left alone: no kana after the mark, a kana before it that does
        // not take it, or no kana before it.
        {"a quotation after kana", "\"カシ\" と言った", "\"ｶｼ\" と言った"},
        {"a quotation around kana", "”カジノ”", "”ｶｼﾞﾉ”"},
        {"a quotation at the text's end", "「カシ”", "｢ｶｼ”"},
        {"a quote after a vowel", "ア\"ノ", "ｱ\"ﾉ"},
        {"degree after a kana that takes only a dakuten", "カ°ノ", "ｶ°ﾉ"},
        {"a quote after a voiced kana", "ガ\"ノ", "ｶﾞ\"ﾉ"},
        {"a quote after kanji", "株\"ノ", "株\"ﾉ"},
        {"degrees after a number", "30°C", "30°c"},
        {"inches after a number", "5″ノ", "5″ﾉ"},
    });
}

TEST(CanonicalForm, WhiteSpace) {
    check_rows({
        {"spaces between kanji", "未 公 開 株", "未公開株"},
        {"ideographic spaces", "未　公　開　株", "未公開株"},
        // A line end inside a word is the walk's to settle
        // (decode/text_segments.h); here it is white space like any other.
        {"line ends", "未\n公\n開\n株", "未公開株"},
        {"CRLF and tabs", "未 \t\r\n 公", "未公"},
        {"a line end inside a word stays", "未公\n開株", "未公\n開株"},
        {"between katakana", "カ ジ ノ", "ｶｼﾞﾉ"},
        {"between half-width katakana", "ｶ ｼ ﾞ ﾉ", "ｶｼﾞﾉ"},
        {"kana and kanji", "出 会 い", "出会い"},
        {"latin letters spelled out", "v i a g r a", "viagra"},
        {"one letter a line", "v\ni\na", "via"},
        {"spelled out with punctuation after", "v i a g r a!", "viagra!"},
        {"spelled out after punctuation", "「未 公 開 株」", "｢未公開株｣"},
        {"a mark written apart stays with its kana", "カ シ゛ ノ", "ｶｼﾞﾉ"},
        // Near misses: white space between words stays, and next to
        // anything else.
        {"a name in katakana", "カジ ノリコ", "ｶｼﾞ ﾉﾘｺ"},
        {"a word then a character", "未公 開株", "未公 開株"},
        {"a character then a word", "副 業務", "副 業務"},
        {"latin word then a letter", "via g r a", "via gra"},
        {"latin and japanese", "a 株", "a 株"},
        {"a segment boundary is never crossed", "未\x1e公 開", "未\x1e公開"},
        {"digits stand apart", "1 8 禁", "1 8 禁"},
        {"latin words", "free money", "free money"},
        {"kanji then latin", "株 ABC", "株 abc"},
        {"latin then kanji", "ABC 株", "abc 株"},
        {"after punctuation", "です。 次", "です｡ 次"},
        {"ideographic space alone becomes a space", "ab　cd", "ab cd"},
        {"russian words keep their spaces", "Привет мир", "Привет мир"},
        {"space at the end", "株 ", "株 "},
    });
}

TEST(CanonicalForm, LookAlikes) {
    check_rows({
        {"kanji ka before katakana", "力ジノ", "ｶｼﾞﾉ"},
        {"kanji ro behind katakana", "カジ口", "ｶｼﾞﾛ"},
        {"kanji e and ta", "エ夕ノール", "ｴﾀﾉｰﾙ"},
        {"kanji to, ha, ni", "卜ラ八二ト", "ﾄﾗﾊﾆﾄ"},
        {"kanji one as prolonged sound mark", "ビ一ル", "ﾋﾞｰﾙ"},
        {"dash as prolonged sound mark", "ビ-ル", "ﾋﾞｰﾙ"},
        {"spaced out", "力 ジ ノ", "ｶｼﾞﾉ"},
        {"a run of look-alikes before katakana", "工口ス", "ｴﾛｽ"},
        {"hiragana he in katakana", "ヘルスケア", "ﾍﾙｽｹｱ"},
        {"hiragana he as katakana", "へルス", "ﾍﾙｽ"},
        {"cyrillic a in a latin word", "viаgra", "viagra"},
        {"cyrillic capitals", "VIАGRА", "viagra"},
        {"greek omicron", "bοnus", "bonus"},
        {"cyrillic run before latin", "рaypal", "paypal"},
        // A look-alike is another script's letter where no character of its
        // own script stands beside it: a kanji after hiragana, a kanji before
        // katakana and kanji after it.
        {"kanji e after hiragana, before katakana", "無料の工ロ動画", "無料のｴﾛ動画"},
        {"kanji ro after hiragana", "見放題の口リ", "見放題のﾛﾘ"},
        {"kanji ka after hiragana", "今すぐ力ジノ", "今すぐｶｼﾞﾉ"},
        {"kanji ka after punctuation", "【力ジノ】", "【ｶｼﾞﾉ】"},
        // Near misses: the look-alike in ordinary text stays.
        {"kanji text", "能力と人口", "能力と人口"},
        // A kanji beside a kanji is a kanji, whatever comes after it.
        {"kanji ka beside a kanji, a former fault", "魅力ジノリ", "魅力ｼﾞﾉﾘ"},
        {"kanji e beside a kanji, a former fault", "加工ロット", "加工ﾛｯﾄ"},
        {"kanji ro beside a kanji, a former fault", "窓口リスト", "窓口ﾘｽﾄ"},
        {"kanji one beside a kanji, a former fault", "ページ一覧", "ﾍﾟｰｼﾞ一覧"},
        {"kanji ro behind katakana, beside a kanji", "カジ口座", "ｶｼﾞ口座"},
        // A hiragana beside a hiragana is a hiragana.
        {"hiragana look-alikes in a hiragana run", "てぺべダ", "てぺべﾀﾞ"},
        {"one before katakana is a number", "一ページ", "一ﾍﾟｰｼﾞ"},
        {"before a counter", "二カ月と八ヶ岳", "二ｶ月と八ｹ岳"},
        {"before a small counter", "二ヵ月", "二ｶ月"},
        {"dash between latin", "e-mail", "e-mail"},
        {"hiragana he in hiragana", "へいわ", "へいわ"},
        {"russian word", "Привет", "Привет"},
        {"russian after latin space", "a рыба", "a рыба"},
        {"russian word after a latin word", "Wi-Fiсеть", "wi-fiсеть"},
        {"russian word before a latin word", "сетьWiFi", "сетьwifi"},
        {"greek word", "ακρο", "ακρο"},
    });
}

TEST(CanonicalForm, BadBytes) {
    // A lead byte with nothing after it, a lead byte before a byte that is no
    // trail byte, the user-defined area and the Windows-only single bytes all
    // stay as they are.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"\x83", "\x83"},
        {"A\x83", "a\x83"},
        {"\x83\x0A\x41", "\x83\x0A\x61"},
        {"\xF0\x40", "\xF0\x40"},
        {"\x80\xA0\xFD\xFE\xFF", "\x80\xA0\xFD\xFE\xFF"},
        {std::string("a\0B", 3), std::string("a\0b", 3)},
        {"\xED\x40", "\xFA\x5C"},  // the NEC-selected duplicate as Windows writes it
    };
    for (const auto& [in, out] : rows) {
        SCOPED_TRACE(escaped(in));
        EXPECT_EQ(escaped(canonical(in)), escaped(out));
    }
}

// Every string of up to four characters over `alphabet`: the form is never
// longer, a second pass leaves it as it is (so a list word and the same word
// in a message meet), and the plain reference agrees.
void check_short_strings(const std::vector<std::string>& alphabet) {
    std::vector<std::size_t> pick;
    std::function<void(std::size_t)> each = [&](std::size_t depth) {
        std::string text;
        for (const std::size_t k : pick) text += alphabet[k];
        SCOPED_TRACE(escaped(text));
        const std::string once = canonical(text);
        ASSERT_EQ(escaped(canonical(once)), escaped(once));
        ASSERT_EQ(escaped(once), escaped(testing::to_string(reference::reference_canonical_form(bytes_of(text)))))
            << "differs from the reference";
        if (depth == 4) return;
        for (std::size_t k = 0; k < alphabet.size(); ++k) {
            pick.push_back(k);
            each(depth + 1);
            pick.pop_back();
        }
    };
    each(0);
}

// The characters the rules look at.
TEST(CanonicalForm, ShortStringsStayCanonical) {
    check_short_strings({
        cp932("カ"), cp932("力"), cp932("ｶ"), cp932("ﾞ"), cp932("゛"), cp932("か"), cp932("株"), " ", "\n",
        cp932("　"), "A", "-", cp932("а"), cp932("ー"), cp932("一"),
    });
}

// The marks used as a dakuten or handakuten, among the kana that take them
// or not, look-alikes, real marks and white space.
TEST(CanonicalForm, ShortStringsWithMarksUsedAsMarksStayCanonical) {
    check_short_strings({
        cp932("ハ"), cp932("ｼ"), cp932("か"), cp932("ア"), cp932("力"), cp932("株"), cp932("”"), "\"",
        cp932("″"), cp932("°"), cp932("＂"), cp932("゛"), " ",
    });
}

// Seeded random bytes, biased to the bytes the rules look at (lead bytes of
// the kana, kanji and symbol rows, half-width katakana, marks, spaces,
// letters), against the plain reference.
TEST(CanonicalForm, RandomBytesAgreeWithTheReference) {
    const std::string alphabet = std::string("\x81\x82\x83\x84\x88\x97\x94\x8D\x40\x4A\x5B\x9F\xA0\xB6\xDE\xDF"
                                             "\xCD\xD6\xD8\xEA\xED\xFA\x5C\x70\x7F\xFC aA-\n\t");
    std::uint32_t seed = 42;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t size = 1 + round % 24;
        for (std::size_t k = 0; k < size; ++k) {
            seed = seed * 1664525u + 1013904223u;
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        SCOPED_TRACE(escaped(text));
        ASSERT_EQ(escaped(canonical(text)), escaped(testing::to_string(reference::reference_canonical_form(bytes_of(text)))));
    }
}

// One white space behind Japanese text is settled inside the character
// loop when the character after it is read there too; every way that look
// can end (the text cut after the space or inside the next character, a
// lead byte before a byte that is no trail byte, a code with no character,
// a second white space, a byte of its own) against the plain reference,
// behind each kind of character.
TEST(CanonicalForm, OneSpaceBehindJapaneseAgreesWithTheReference) {
    const std::vector<std::string> before = {
        cp932("株"), cp932("か"), cp932("カ"), cp932("ｶ"), cp932("ー"), cp932("。"), "a", cp932("Ａ"), "",
    };
    const std::vector<std::string> space = {" ", "\n", "\t", "\r", "\f", cp932("　")};
    const std::vector<std::string> after = {
        "", cp932("株"), cp932("か"), cp932("カ"), cp932("ｶ"), cp932("ﾞ"), cp932("゛"), cp932("力"), cp932("一"),
        "-", "A", "1", " ", "\n", cp932("　"), "\x83", "\x83\x0A", "\x83\x7F", "\xF0\x40", "\x80", "\xFF",
        cp932("а"), cp932("①"), std::string("\0", 1),
    };
    for (const std::string& b : before)
        for (const std::string& s : space)
            for (const std::string& a : after)
                for (const std::string& tail : {std::string(), cp932("株"), std::string("x")}) {
                    const std::string text = b + s + a + tail;
                    SCOPED_TRACE(escaped(text));
                    ASSERT_EQ(escaped(canonical(text)),
                              escaped(testing::to_string(reference::reference_canonical_form(bytes_of(text)))));
                }
}

// Where each byte of the form came from, around one white space behind
// Japanese text (settled inside the character loop): a removed space
// belongs to no byte, a kept one to itself. Offsets worked out by hand.
TEST(CanonicalForm, OriginsAroundOneSpace) {
    const struct {
        std::string text;
        std::vector<std::size_t> from, to;
    } rows[] = {
        {"\x8A\x94 \x82\xA9", {0, 0, 3, 3}, {2, 2, 5, 5}},              // 株 か: removed
        {"\x8A\x94\na", {0, 0, 2, 3}, {2, 2, 3, 4}},                      // 株, line end, a: kept
        {"\xB6 \xB6", {0, 2}, {1, 3}},                                    // ｶ ｶ: removed
        {"\x83\x4A\n\x83\x4A", {0, 3}, {2, 5}},                         // カ, line end, カ: removed
        {"\x8A\x94\n\n\x8A\x94", {0, 0, 4, 4}, {2, 2, 6, 6}},          // a run: the rule's own
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(escaped(r.text));
        const canonical_origin map = canonical_origins(bytes_of(r.text));
        EXPECT_EQ(map.from, r.from);
        EXPECT_EQ(map.to, r.to);
    }
}

// Seeded random text of whole characters as mail has them (kanji, kana of
// both widths, look-alikes, marks, ASCII words, single white space and line
// ends), hundreds of bytes long, so that runs of each kind meet every other
// kind at every offset; sometimes cut inside the last character.
TEST(CanonicalForm, RandomMailTextAgreesWithTheReference) {
    const std::vector<std::string> chars = {
        cp932("株"), cp932("能"), cp932("か"), cp932("へ"), cp932("カ"), cp932("ガ"), cp932("ｶ"), cp932("ﾞ"),
        cp932("゛"), cp932("゜"), cp932("力"), cp932("口"), cp932("一"), cp932("ー"), cp932("。"), cp932("Ａ"),
        cp932("а"), cp932("　"), "Web", "ID", "-", " ", "\n", "\r\n", "\t", "a", "\x83\x7F", "\x80",
    };
    std::uint32_t seed = 7;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t count = 1 + round % 200;
        for (std::size_t k = 0; k < count; ++k) {
            seed = seed * 1664525u + 1013904223u;
            text += chars[(seed >> 16) % chars.size()];
        }
        if (round % 3 == 0) text.pop_back();
        SCOPED_TRACE(escaped(text));
        ASSERT_EQ(escaped(canonical(text)), escaped(testing::to_string(reference::reference_canonical_form(bytes_of(text)))));
    }
}

TEST(UnicodeFold, ThroughTheConverters) {
    const std::vector<row> rows = {
        {"circled letters", "ⓥⓘⓐⓖⓡⓐ", "viagra"},
        {"mathematical bold", "𝐯𝐢𝐚𝐠𝐫𝐚", "viagra"},
        {"mathematical script capitals", "𝒱𝒾𝒶𝑔𝓇𝒶", "Viagra"},
        {"circled ideograph", "未公開㊑", "未公開株"},
        {"circled katakana", "㋕㋚㋨", "カサノ"},
        {"combining dakuten", "カシ\u3099ノ", "カシ゛ノ"},
        {"combining handakuten", "ハ\u309Aチ", "ハ゜チ"},
        {"no-break and en spaces", "a\u00A0b\u2002c", "a b c"},
        {"superscript", "x²", "x2"},
        // What CP932 cannot hold is read as what it is drawn like or a
        // variant of, before anything is dropped.
        {"cyrillic i, a former fault", "vіagra", "viagra"},
        {"cyrillic capital i", "VІAGRA", "VIAGRA"},
        {"small capitals, a former fault", "ᴠɪᴀɢʀᴀ", "viagra"},
        {"simplified kai, a former fault", "未公开株", "未公開株"},
        {"simplified ye, a former fault", "副业", "副業"},
        // Near misses: a kanji CP932 holds is never rewritten (机 is a desk,
        // not the simplified 機), and no letter becomes kana or kanji.
        {"a kanji CP932 holds", "机会", "机会"},
        {"hangul vowels drawn like a prolonged sound mark", "ㅡㅡ", ""},
        {"sharp s, drawn like a greek beta", "Straße", "Strae"},
        // A circled number marks a list item; outside CP932 it is dropped,
        // never read as digits.
        {"circled number outside CP932", "㉑禁止", "禁止"},
        {"parenthesised number", "⑴禁止", "禁止"},
        // Near misses: what has no fold is still dropped.
        {"emoji", "a😀b", "ab"},
        {"zero-width space", "a\u200Bb", "ab"},
        {"soft hyphen", "a\u00ADb", "ab"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.in);
        const std::string in = r.in;
        std::vector<byte> buf(in.begin(), in.end());
        bool seen = false;
        const std::size_t n = convert_utf8_to_cp932(buf, buf.data(), seen);
        EXPECT_EQ(escaped(byte_view(buf.data(), n)), escaped(cp932(r.out)));
    }
}

TEST(UnicodeFold, ThroughCharacterReferences) {
    const std::vector<row> rows = {
        {"mathematical bold v", "&#x1D42F;&#119842;", "vi"},
        {"circled v", "&#x24E5;", "v"},
        {"combining dakuten", "カシ&#x3099;", "カシ゛"},
        {"emoji still dropped", "a&#x1F600;b", "ab"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.in);
        const std::string in = cp932(r.in);
        std::vector<byte> buf(in.begin(), in.end());
        bool seen = false;
        const std::size_t n = decode_char_refs(buf, buf.data(), seen);
        EXPECT_EQ(escaped(byte_view(buf.data(), n)), escaped(cp932(r.out)));
    }
}

}  // namespace
}  // namespace ngscreen
