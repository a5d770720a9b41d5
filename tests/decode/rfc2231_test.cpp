// Tests src/decode/rfc2231.cpp: a row per parameter form (whole value,
// encoded and plain sections, out of order, charsets, bad escapes), and that
// the text never grows.
#include <gtest/gtest.h>

#include "decode/rfc2231.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::escaped;
using testing::iconv_convert;

TEST(Rfc2231, Forms) {
    // Expected values are CP932 bytes: every charset the decoder converts ends up in CP932; a is
    // one character, word is five.
    const std::string a = iconv_convert("あ", "UTF-8", "CP932");
    const std::string word = iconv_convert("未承諾広告", "UTF-8", "CP932");
    // In these rows, seen is true exactly where the output holds bytes converted from a named
    // charset; rows whose result stays ASCII expect false, even under utf-8.
    const struct {
        const char* name;
        std::string in, out;
        bool seen;
    } rows[] = {
        {"whole value", "C: a; filename*=UTF-8''%E3%81%82.txt\n", "C: a; filename=" + a + ".txt\n", true},
        {"language given", "C: a; name*=utf-8'ja'%E3%81%82\n", "C: a; name=" + a + "\n", true},
        {"encoded sections split in a character", "C: a;\n name*0*=UTF-8''%E3%81; name*1*=%82\n",
         "C: a;\n name=" + a + "; \n", true},
        {"sections out of order", "C: x; name*1*=%82; name*0*=UTF-8''%E3%81\n", "C: x; name=" + a + "; \n", true},
        {"plain sections", "C: x; name*0=\"vi\"; name*1=agra\n", "C: x; name=viagra; \n", false},
        {"encoded then plain", "C: x; f*0*=utf-8''%E6%9C%AA%E6%89%BF; f*1=\"x\"\n",
         "C: x; f=" + iconv_convert("未承", "UTF-8", "CP932") + "x; \n", true},
        {"Shift_JIS under a Japanese name", "C: x; f*=MS932''%96%A2%8F%B3%91%F8%8DL%8D%90\n", "C: x; f=" + word + "\n",
         true},
        {"EUC-JP", "C: x; f*=eucJP''%A4%A2\n", "C: x; f=" + a + "\n", true},
        {"ISO-2022-JP", "C: x; f*=iso-2022-jp''%1B$B$\"%1B(B\n", "C: x; f=" + a + "\n", true},
        {"a charset not converted keeps its bytes", "C: x; f*=iso-2022-kr''a%41\n", "C: x; f=aA\n", false},
        {"gb18030", "C: x; f*=gb18030''%A4%A2\n", "C: x; f=" + a + "\n", true},
        {"Big5", "C: x; f*=big5''%C6%E8\n", "C: x; f=" + a + "\n", true},
        {"EUC-KR", "C: x; f*=euc-kr''%AA%A2\n", "C: x; f=" + a + "\n", true},
        {"no charset prefix", "C: x; f*=%41b\n", "C: x; f=Ab\n", false},
        {"bad escapes are copied", "C: x; f*=utf-8''%4%zz%\n", "C: x; f=%4%zz%\n", false},
        {"zero bytes go", "C: x; f*=utf-8''a%00b\n", "C: x; f=ab\n", false},
        {"nothing to do", "Subject: a*b = c\n", "Subject: a*b = c\n", false},
    };
    // For sections, the joined value takes the place of the lowest-numbered one and a "; " is left
    // where the other stood, whatever their order in the input.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        std::vector<byte> buf(r.in.begin(), r.in.end());
        bool seen = false;
        // Decodes buf in place and returns the new length; bytes past n are not part of the
        // result.
        const std::size_t n = decode_rfc2231_values(buf, seen);
        // Decoding may only shrink the text; if n were larger, the next line would read past what
        // was decoded.
        ASSERT_LE(n, r.in.size());
        // Compares escaped forms, so a failure shows non-ASCII bytes readably.
        EXPECT_EQ(escaped(std::string(as_chars(byte_view(buf.data(), n)))), escaped(r.out));
        EXPECT_EQ(seen, r.seen);
    }
}

}  // namespace
}  // namespace ngscreen
