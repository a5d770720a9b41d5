// The html5lib tokenizer suite (tests/transform/data/html5lib-tokenizer,
// MIT): for every test that starts in the data state, the text of its
// Character tokens is what full-MIME mode's HTML reading (html_text, then
// char_refs) makes of its input. namedEntities.test among them checks every
// named reference, with and without its ";".
//
// The text is CP932 here, so rows are taken by these rules:
//  - the input is written in CP932 character by character; a row whose input
//    holds a character CP932 cannot hold, or a zero byte (the screening text
//    holds none), is skipped. The input's CRLF and CR are read as LF, as the
//    tokenizer's input stream does (the expected text shows that already; a
//    CR given by a reference stays a CR).
//  - the expected text is written the way the decoder writes a character:
//    its CP932 code, else its fold (unicode_fold.h), else nothing (an emoji,
//    U+FFFD); a row whose expected text holds U+00B7 is skipped (&middot;
//    is written as the katakana middle dot, &#183; as nothing).
//  - rows whose strings are escaped twice (lone surrogates) are skipped.
//  - files read: every one with rows in the data state but
//    contentModelFlags, escapeFlag and unicodeCharsProblematic (none starts
//    there, or none survives these rules) and xmlViolation (the output of
//    an XML serializer, not of the tokenizer).
//  - rows with a start tag the reader acts on beyond tokenizing are skipped:
//    the raw text and RCDATA elements (the tree builder switches the
//    tokenizer's state there), plaintext, the ruby annotations, bdo, and
//    tags with a hidden, style or dir attribute.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/json_reader.h"
#include "support/test_support.h"
#include "transform/html/char_refs.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/html/html_text.h"
#include "transform/charsets/unicode_fold.h"

namespace ngscreen {
namespace {

using testing::escaped;
using testing::json_value;

std::filesystem::path suite_dir() { return testing::source_dir() / "tests/transform/data/html5lib-tokenizer"; }

// The scalar values of UTF-8 text (well formed: it came from the JSON reader).
std::vector<char32_t> scalars(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t k = 0; k < s.size();) {
        const auto c = static_cast<unsigned char>(s[k]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t i = 1; i < len && k + i < s.size(); ++i) v = v << 6 | (static_cast<unsigned char>(s[k + i]) & 0x3F);
        out.push_back(v);
        k += len;
    }
    return out;
}

std::string lf_lines(const std::string& s) {
    std::string out;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\r') {
            out += '\n';
            if (k + 1 < s.size() && s[k + 1] == '\n') ++k;
        } else {
            out += s[k];
        }
    }
    return out;
}

// The input in CP932, or nothing when a character has no code.
std::optional<std::string> input_cp932(const std::string& utf8) {
    std::string out;
    for (const char32_t c : scalars(lf_lines(utf8))) {
        if (c == 0) return std::nullopt;
        const std::uint16_t code = c < 0x80 ? static_cast<std::uint16_t>(c) : cp932_from_unicode(c);
        if (code == 0) return std::nullopt;
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

// The expected text as the decoder writes it, or nothing for a skipped row.
std::optional<std::string> expected_cp932(const std::string& utf8) {
    std::string out;
    for (const char32_t c : scalars(utf8)) {
        if (c == 0xB7) return std::nullopt;
        byte buf[4];
        bool seen = false;
        std::size_t n = 0;
        if (const std::uint16_t code = c < 0x80 ? static_cast<std::uint16_t>(c) : cp932_from_unicode(c))
            n = put_cp932(code, buf, seen);
        else if (c != 0)
            n = put_unicode_fold(c, buf, seen);
        out.append(reinterpret_cast<const char*>(buf), n);
    }
    return out;
}

bool acted_on(const json_value& token) {
    static const std::set<std::string> elements = {"style",    "script", "iframe",    "noembed", "noframes",
                                                   "xmp",      "title",  "textarea",  "plaintext", "rt",
                                                   "rp",       "bdo",    "noscript"};
    if (token.array.size() < 2 || token.array[0].string != "StartTag") return false;
    if (elements.count(token.array[1].string)) return true;
    if (token.array.size() > 2)
        for (const char* a : {"hidden", "style", "dir"})
            if (token.array[2].find(a)) return true;
    return false;
}

struct suite_row {
    std::string description;
    std::string input;     // CP932
    std::string expected;  // CP932
};

struct suite_file {
    std::vector<suite_row> rows;
    std::size_t skipped = 0;
};

suite_file read_suite(const std::string& file) {
    const json_value doc = testing::parse_json(testing::read_file(suite_dir() / file));
    suite_file out;
    const json_value* tests = doc.find("tests");
    if (!tests) tests = doc.find("xmlViolationTests");
    if (!tests) return out;
    for (const json_value& t : tests->array) {
        if (const json_value* states = t.find("initialStates")) {
            bool data = false;
            for (const json_value& s : states->array) data |= s.string == "Data state";
            if (!data) continue;
        }
        const json_value* twice = t.find("doubleEscaped");
        bool skip = twice && twice->boolean;
        std::string text;
        for (const json_value& token : t.find("output")->array) {
            if (token.kind == json_value::type::array && !token.array.empty() && token.array[0].string == "Character")
                text += token.array[1].string;
            skip |= acted_on(token);
        }
        const std::optional<std::string> in = input_cp932(t.find("input")->string);
        const std::optional<std::string> want = expected_cp932(text);
        if (skip || !in || !want) {
            ++out.skipped;
            continue;
        }
        out.rows.push_back({t.find("description")->string, *in, *want});
    }
    return out;
}

class HtmlTokenizerSuite : public ::testing::TestWithParam<const char*> {};

TEST_P(HtmlTokenizerSuite, CharacterTokensAreTheText) {
    const suite_file suite = read_suite(GetParam());
    ASSERT_FALSE(suite.rows.empty());
    for (const suite_row& r : suite.rows) {
        SCOPED_TRACE(r.description + ": " + escaped(r.input));
        std::vector<byte> buf(r.input.begin(), r.input.end());
        bool seen = false;
        std::size_t n = strip_html(buf, buf.data());
        n = decode_char_refs(byte_view(buf.data(), n), buf.data(), seen);
        EXPECT_EQ(escaped(byte_view(buf.data(), n)), escaped(r.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HtmlTokenizerSuite,
                         ::testing::Values("test1.test", "test2.test", "test3.test", "test4.test", "entities.test",
                                           "namedEntities.test", "numericEntities.test", "domjs.test",
                                           "unicodeChars.test"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

}  // namespace
}  // namespace ngscreen
