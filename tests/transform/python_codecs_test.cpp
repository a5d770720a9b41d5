// Differential tests of the charset tables against Python's codecs, which
// were written from other sources than the WHATWG indexes the tables are
// made from: every code both define must agree.
// - The Chinese and Korean converters (gbk and gb18030 against Python's
//   gb18030, Big5 against big5hkscs, EUC-KR against cp949), compared as the
//   CP932 text each gives. Every two-byte code Python decodes to one
//   character and the index gives a character; every four-byte code of the
//   Basic Multilingual Plane.
// - The single-byte tables, compared as Unicode values, byte by byte.
// Where the two legitimately differ, the codes are listed below, each with
// why; any other difference fails. Codes only one side defines are not
// compared: Python leaves undefined the C1 controls the standard keeps in
// the windows-125x and windows-874 tables (0x81, 0x8D, ...) and windows-1255
// 0xCA; it decodes Big5-HKSCS 0x8862/0x8864/0x88A3/0x88A5 to two
// characters each, as the standard does, and those are skipped; and the
// standard leaves undefined user-defined and vendor codes Python maps.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support/cp932_expect.h"
#include "support/test_support.h"
#include "transform/charsets/charset.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/single_byte_to_cp932.h"

namespace ngscreen {
namespace {

using testing::escaped;

// For each "codec:form" argument, prints "codec:form HEX U+HEX" for each
// byte string of that form that the codec decodes (strictly) to one
// character. One run for all, as starting Python takes a while.
constexpr const char* k_codec_rows = R"PY(
import sys
def emit(key, codec, b):
    try:
        s = b.decode(codec)
    except UnicodeDecodeError:
        return
    if len(s) == 1:
        print(key, b.hex(), '%X' % ord(s))
for key in sys.argv[1:]:
    codec, form = key.split(':')
    if form == 'single':
        for b in range(0x80, 0x100):
            emit(key, codec, bytes([b]))
    elif form == 'double':
        for lead in range(0x81, 0xFF):
            for trail in range(0x40, 0xFF):
                emit(key, codec, bytes([lead, trail]))
    else:
        for p in range(39420):
            emit(key, codec, bytes([0x81 + p // 12600, 0x30 + p // 1260 % 10, 0x81 + p // 10 % 126, 0x30 + p % 10]))
)PY";

struct codec_row {
    std::string bytes;
    std::uint32_t u;
};

// "codec:form" -> its rows; empty when Python or the codec is missing.
std::map<std::string, std::vector<codec_row>> codec_rows(const std::vector<std::string>& keys) {
    testing::temp_dir dir;
    testing::write_file(dir / "rows.py", k_codec_rows);
    std::string cmd = "python3 '" + (dir / "rows.py").string() + "'";
    for (const std::string& k : keys) cmd += " " + k;
    cmd += " 2>/dev/null";
    std::map<std::string, std::vector<codec_row>> rows;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return rows;
    char key[64], hex[16];
    unsigned u = 0;
    while (std::fscanf(p, "%63s %15s %x", key, hex, &u) == 3) rows[key].push_back({testing::from_hex(hex), u});
    ::pclose(p);
    return rows;
}

using testing::cp932_bytes;

std::set<std::uint32_t> index_pointers(const std::string& name) {
    std::ifstream f(testing::source_dir() / "tools" / "gen" / "whatwg-encoding" / name);
    std::set<std::uint32_t> pointers;
    for (std::string line; std::getline(f, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::uint32_t pointer = 0;
        if (fields >> pointer) pointers.insert(pointer);
    }
    return pointers;
}

std::string convert(std::string_view label, const std::string& in) {
    std::vector<byte> buf(in.begin(), in.end());
    bool seen = false;
    return std::string(as_chars(byte_view(buf.data(), convert_to_cp932(find_charset(label), buf, buf.data(), seen))));
}

struct multi_byte {
    const char* label;
    const char* codec;
    const char* form;
    const char* index;  // nullptr: every code of the form has a character
    unsigned (*pointer)(unsigned lead, unsigned trail);
    std::set<std::string> differ;  // codes (hex) whose CP932 text legitimately differs
};

unsigned gb_pointer(unsigned l, unsigned t) { return (l - 0x81) * 190 + t - (t < 0x7F ? 0x40 : 0x41); }
unsigned big5_pointer(unsigned l, unsigned t) { return (l - 0x81) * 157 + t - (t < 0x7F ? 0x40 : 0x62); }
unsigned kr_pointer(unsigned l, unsigned t) { return (l - 0x81) * 190 + t - 0x41; }

TEST(PythonCodecs, ChineseAndKorean) {
    const multi_byte encodings[] = {
        // GB18030-2005 maps 0xA3A0 to a private-use character; the standard
        // reads it as the ideographic space U+3000, as deployed text means it.
        // It reads 0xA6D9-0xA6DF as the vertical punctuation U+FE10-U+FE16,
        // which fold to the punctuation they turn ("," "、" "。" ":" ";" "!"
        // "?"), where Python's codec keeps the older private-use characters.
        // (They differ at 12 more codes, vertical forms and U+1E3F, none of
        // which CP932 holds or folds either way.)
        {"gbk", "gb18030", "double", "index-gb18030.txt", gb_pointer,
         {"a3a0", "a6d9", "a6da", "a6db", "a6dc", "a6dd", "a6de", "a6df"}},
        {"gb18030", "gb18030", "double", "index-gb18030.txt", gb_pointer,
         {"a3a0", "a6d9", "a6da", "a6db", "a6dc", "a6dd", "a6de", "a6df"}},
        // Four-byte codes: they differ only at 0x8135F437 (U+1E3F against
        // the standard's U+E7C7), which CP932 holds neither way.
        {"gb18030", "gb18030", "four", nullptr, nullptr, {}},
        // The standard reads six Big5 symbols as the forms browsers use,
        // where Python's big5hkscs keeps the older mapping: 0xA14E U+FE51
        // (Python U+FF64), 0xA1C2 U+00AF (U+203E), 0xA1E3 U+FF5E (U+223C),
        // 0xA241 U+2215 (U+FF0F), 0xA242 U+FE68 (U+FF3C), 0xA244 U+FFE5
        // (U+00A5). (Five more, 0xA145 0xA1F2 0xA1F3 0xA246 0xA247, differ in
        // Unicode but give CP932 the same text.)
        {"big5", "big5hkscs", "double", "index-big5.txt", big5_pointer, {"a14e", "a1c2", "a1e3", "a241", "a242", "a244"}},
        {"euc-kr", "cp949", "double", "index-euc-kr.txt", kr_pointer, {}},
    };
    std::vector<std::string> keys;
    for (const multi_byte& e : encodings) keys.push_back(std::string(e.codec) + ":" + e.form);
    const auto all = codec_rows(keys);
    if (all.empty()) GTEST_SKIP() << "python3 is not available";
    for (const multi_byte& e : encodings) {
        SCOPED_TRACE(std::string(e.label) + " against " + e.codec + " " + e.form);
        const auto found = all.find(std::string(e.codec) + ":" + e.form);
        ASSERT_NE(found, all.end()) << "Python has no " << e.codec << " codec";
        const std::vector<codec_row>& rows = found->second;
        const std::set<std::uint32_t> pointers = e.index ? index_pointers(e.index) : std::set<std::uint32_t>{};
        std::set<std::string> differed;
        int compared = 0, wrong = 0;
        for (const codec_row& r : rows) {
            if (wrong >= 10) break;
            if (e.index) {
                const auto lead = static_cast<unsigned char>(r.bytes[0]), trail = static_cast<unsigned char>(r.bytes[1]);
                if (!pointers.count(e.pointer(lead, trail))) continue;  // the standard has no character there
            }
            ++compared;
            const std::string got = convert(e.label, r.bytes),
                              want = cp932_bytes(r.u, std::string_view(e.form) == "double");
            if (got == want) continue;
            const std::string code = testing::hex(bytes_of(r.bytes));
            std::string plain;
            for (const char c : code)
                if (c != ' ') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (e.differ.count(plain)) {
                differed.insert(plain);
                continue;
            }
            ADD_FAILURE() << escaped(r.bytes) << " -> " << escaped(got) << ", Python U+" << std::hex << r.u << " "
                          << escaped(want);
            ++wrong;
        }
        EXPECT_GT(compared, 8000);
        EXPECT_EQ(differed, e.differ) << "a listed difference is gone: update the list";
    }
}

TEST(PythonCodecs, SingleByteTables) {
    const struct {
        const char* label;
        const char* codec;
        std::set<int> differ;
    } tables[] = {
        {"ibm866", "cp866", {}},         {"iso-8859-2", "iso8859_2", {}},     {"iso-8859-3", "iso8859_3", {}},
        {"iso-8859-4", "iso8859_4", {}}, {"iso-8859-5", "iso8859_5", {}},     {"iso-8859-6", "iso8859_6", {}},
        {"iso-8859-7", "iso8859_7", {}}, {"iso-8859-8", "iso8859_8", {}},     {"iso-8859-8-i", "iso8859_8", {}},
        {"iso-8859-10", "iso8859_10", {}}, {"iso-8859-13", "iso8859_13", {}}, {"iso-8859-14", "iso8859_14", {}},
        {"iso-8859-15", "iso8859_15", {}}, {"iso-8859-16", "iso8859_16", {}}, {"koi8-r", "koi8_r", {}},
        // The standard's KOI8-U is KOI8-RU: 0xAE and 0xBE are the Belarusian
        // short u (U+045E, U+040E), where Python's KOI8-U has box drawing.
        {"koi8-u", "koi8_u", {0xAE, 0xBE}},
        {"macintosh", "mac_roman", {}},  {"windows-874", "cp874", {}},       {"windows-1250", "cp1250", {}},
        {"windows-1251", "cp1251", {}},  {"windows-1252", "cp1252", {}},     {"windows-1253", "cp1253", {}},
        {"windows-1254", "cp1254", {}},  {"windows-1255", "cp1255", {}},     {"windows-1256", "cp1256", {}},
        {"windows-1257", "cp1257", {}},  {"windows-1258", "cp1258", {}},     {"x-mac-cyrillic", "mac_cyrillic", {}},
    };
    std::vector<std::string> keys;
    for (const auto& t : tables) keys.push_back(std::string(t.codec) + ":single");
    const auto all = codec_rows(keys);
    if (all.empty()) GTEST_SKIP() << "python3 is not available";
    for (const auto& t : tables) {
        SCOPED_TRACE(std::string(t.label) + " against " + t.codec);
        const charset_id id = find_charset(t.label);
        ASSERT_EQ(id.kind, charset_kind::single_byte);
        const auto found = all.find(std::string(t.codec) + ":single");
        ASSERT_NE(found, all.end()) << "Python has no " << t.codec << " codec";
        const std::vector<codec_row>& rows = found->second;
        std::set<int> differed;
        for (const codec_row& r : rows) {
            const auto b = static_cast<unsigned char>(r.bytes[0]);
            const char32_t ours = single_byte_unicode(id.table, b);
            // The standard defines every byte Python does (and a few more).
            EXPECT_NE(ours, 0u) << std::hex << "byte " << int{b};
            if (ours == r.u) continue;
            if (t.differ.count(b)) {
                differed.insert(b);
                continue;
            }
            ADD_FAILURE() << std::hex << "byte " << int{b} << ": U+" << unsigned{ours} << ", Python U+" << r.u;
        }
        EXPECT_EQ(differed, t.differ);
    }
}

}  // namespace
}  // namespace ngscreen
