// Tests src/transform/charsets/charset.cpp's table against the WHATWG Encoding
// Standard's encodings.json (one row a label), and the converters it added:
// UTF-16 against the C library's iconv, the single-byte encodings against
// their index and CP932.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/encoding_labels.h"
#include "support/test_support.h"
#include "transform/charsets/charset.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/single_byte_to_cp932.h"
#include "transform/charsets/utf16_to_cp932.h"

namespace ngscreen {
namespace {

using testing::encoding_label;
using testing::escaped;
using testing::iconv_convert;
using testing::standard_encoding_labels;

TEST(CharsetTable, EveryStandardLabel) {
    const std::vector<encoding_label> rows = standard_encoding_labels();
    ASSERT_GT(rows.size(), 200u);
    for (const encoding_label& r : rows) {
        SCOPED_TRACE(r.label + " of " + r.encoding);
        const charset_id id = find_charset(r.label);
        // us-ascii and ascii stay plain ASCII; utf-16 follows RFC 2781.
        if (r.label == "us-ascii" || r.label == "ascii") {
            EXPECT_EQ(id.kind, charset_kind::ascii);
            continue;
        }
        if (r.label == "utf-16") {
            EXPECT_EQ(id.kind, charset_kind::utf16);
            continue;
        }
        EXPECT_EQ(id.name, r.encoding);
        // Upper case and quotes name the same encoding.
        std::string upper = "\"" + r.label + "\"";
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(find_charset(upper).name, r.encoding);
        const bool converted = r.encoding == "UTF-8" || r.encoding == "Shift_JIS" || r.encoding == "EUC-JP" ||
                               r.encoding == "ISO-2022-JP" || r.encoding == "UTF-16LE" || r.encoding == "UTF-16BE" ||
                               r.encoding == "GBK" || r.encoding == "gb18030" || r.encoding == "Big5" ||
                               r.encoding == "EUC-KR";
        if (converted) {
            EXPECT_TRUE(is_converted(id.kind));
        }
    }
}

// The same Japanese text in UTF-16 of each order, with and without a mark,
// gives what iconv's CP932 gives.
TEST(CharsetTable, Utf16AgainstIconv) {
    const std::string text = "本日は晴天なり。テスト①ⅱ～ abc\n";
    const std::string sjis = iconv_convert(text, "UTF-8", "CP932");
    const std::string be = iconv_convert(text, "UTF-8", "UTF-16BE"), le = iconv_convert(text, "UTF-8", "UTF-16LE");
    const struct {
        const char* label;
        std::string bytes;
    } rows[] = {
        {"UTF-16", be},
        {"UTF-16", "\xFE\xFF" + be},
        {"UTF-16", "\xFF\xFE" + le},
        {"utf-16be", be},
        {"utf-16le", le},
        {"utf-16le", "\xFE\xFF" + be},
        {"unicode", le},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.label) + " " + escaped(r.bytes.substr(0, 4)));
        std::vector<byte> buf(r.bytes.begin(), r.bytes.end());
        bool seen = false;
        const std::size_t n = convert_to_cp932(find_charset(r.label), buf, buf.data(), seen);
        EXPECT_EQ(std::string(as_chars(byte_view(buf.data(), n))), sjis);
        EXPECT_TRUE(seen);
    }
    // An emoji (a surrogate pair), a lone surrogate and an odd last byte go.
    const std::string odd = std::string("\x00" "A" "\xD8\x3D\xDE\x00" "\xDC\x00" "\x00" "B" "\x30", 11);
    std::vector<byte> buf(odd.begin(), odd.end());
    bool seen = false;
    EXPECT_EQ(std::string(as_chars(byte_view(buf.data(), convert_utf16_to_cp932(buf, buf.data(), true, seen)))), "AB");
}

// Every byte of every single-byte encoding: ASCII as it stands, a character
// CP932 holds in one byte as that byte, anything else dropped; the text never
// grows. And an ASCII word in a single-byte encoded word is found.
TEST(CharsetTable, SingleByteEncodings) {
    for (const encoding_label& r : standard_encoding_labels()) {
        const charset_id id = find_charset(r.label);
        if (id.kind != charset_kind::single_byte || (r.label != id.name && r.label != "latin1")) continue;
        SCOPED_TRACE(r.encoding);
        for (int b = 1; b < 256; ++b) {
            std::vector<byte> buf{'a', static_cast<byte>(b), 'z'};
            bool seen = false;
            const std::size_t n = convert_to_cp932(id, buf, buf.data(), seen);
            ASSERT_LE(n, 3u);
            std::string want = "a";
            const char32_t u = b < 0x80 ? static_cast<char32_t>(b) : single_byte_unicode(id.table, static_cast<byte>(b));
            const std::uint16_t code = u ? cp932_from_unicode(u) : 0;
            if (code != 0 && code <= 0xFF) want += static_cast<char>(code);
            want += "z";
            EXPECT_EQ(std::string(as_chars(byte_view(buf.data(), n))), want) << b;
            EXPECT_FALSE(seen);
        }
    }
    // Spot checks from the standard's tables: windows-1252 0x80 is the euro
    // sign (no one-byte CP932 code), 0xA5 the yen sign (0x5C), KOI8-R 0xC1
    // Cyrillic a (two bytes in CP932: dropped).
    EXPECT_EQ(single_byte_unicode(find_charset("iso-8859-1").table, 0x80), U'\u20AC');
    EXPECT_EQ(single_byte_unicode(find_charset("koi8-r").table, 0xC1), U'\u0430');
    std::vector<byte> buf{'c', 'a', 'f', 0xE9, ' ', 0xA5};
    bool seen = false;
    EXPECT_EQ(std::string(as_chars(byte_view(buf.data(), convert_to_cp932(find_charset("latin1"), buf, buf.data(), seen)))),
              "caf \x5C");
}

}  // namespace
}  // namespace ngscreen
