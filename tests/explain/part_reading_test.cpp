// part_reading_test.cpp — how the part list says each part was read in
// full-MIME mode: the charset as written, the charset its text was read as
// and why (a label, an HTML <meta>, what the text showed, the default, or a
// label no table knows), and the transfer encoding; the ISO-2022-JP mode's notes
// say nothing of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/mime_walker.h"
#include "explain/part_notes.h"
#include "support/test_support.h"

namespace ngscreen::explain {
namespace {

struct walked {
    std::vector<byte> text;
    std::vector<part_trace> tree;
};

walked walk(std::string_view message, bool full_mime) {
    std::vector<byte> bytes(message.begin(), message.end());
    walked w;
    walk_context ctx{w.text, false, &w.tree};
    if (full_mime) {
        const std::span<byte> m = std::span<byte>(bytes).first(prepare_mime_message(bytes));
        walk_mime_part(ctx, m, true);
    } else {
        walk_iso2022jp_part(ctx, bytes, true);
    }
    return w;
}

// "日本語のテキスト" in each encoding the rows use.
constexpr const char* utf8_text = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88";
constexpr const char* sjis_text = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67";
constexpr const char* euc_text = "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8";

TEST(PartReading, CharsetUsedAndWhy) {
    const struct {
        const char* name;
        std::string part;  // a part's header and body
        const char* charset;
        const char* encoding;
        const char* read_as;
    } rows[] = {
        {"label", "Content-Type: text/plain; charset=EUC-JP\n\n" + std::string(euc_text) + "\n", "EUC-JP", "",
         "euc-jp (label)"},
        {"label quoted, encoding kept as written",
         "Content-Type: text/plain; charset=\"Shift_JIS\"\nContent-Transfer-Encoding: 8Bit\n\n" +
             std::string(sjis_text) + "\n",
         "Shift_JIS", "8Bit", "shift_jis (label)"},
        {"html meta",
         "Content-Type: text/html\n\n<meta charset=\"euc-jp\"><p>" + std::string(euc_text) + "</p>\n", "", "",
         "euc-jp (html meta)"},
        {"detected utf-8", "Content-Type: text/plain\n\n" + std::string(utf8_text) + "\n", "", "",
         "utf-8 (detected utf-8)"},
        {"detected shift_jis", "Content-Type: text/plain\n\n" + std::string(sjis_text) + "\n", "", "",
         "shift_jis (detected shift_jis)"},
        {"detected euc-jp", "Content-Type: text/plain\n\n" + std::string(euc_text) + "\n", "", "",
         "euc-jp (detected euc-jp)"},
        {"escapes under US-ASCII", "Content-Type: text/plain; charset=us-ascii\n\n\x1b$B$3$s\x1b(B\n", "us-ascii",
         "", "iso-2022-jp (detected iso-2022-jp)"},
        {"default", "Content-Type: text/plain\n\nplain words\n", "", "", "us-ascii (default)"},
        {"unknown label", "Content-Type: text/plain; charset=x-no-such\n\nplain words\n", "x-no-such", "",
         "other (unknown label)"},
        {"base64", "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n44GC\n", "utf-8",
         "base64", "utf-8 (label)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string message = "Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n--b\n" + r.part + "--b--\n";
        const walked w = walk(message, true);
        const std::vector<part_note> notes = describe_parts(w.tree, w.text);
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0].read_as, "");  // a multipart part is read as no charset
        EXPECT_EQ(notes[1].charset, r.charset);
        EXPECT_EQ(notes[1].encoding, r.encoding);
        EXPECT_EQ(notes[1].read_as, r.read_as);
    }
}

TEST(PartReading, Iso2022JpModeSaysNothingOfIt) {
    const walked w = walk("Subject: s\nContent-Type: text/plain; charset=EUC-JP\n\nwords\n", false);
    const std::vector<part_note> notes = describe_parts(w.tree, w.text);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].read_as, "");
}

TEST(PartReading, TraceKeepsTheFieldNameAsWritten) {
    const walked w = walk("Subject: s\ncontent-TYPE: text/plain; charset=utf-8\n\nwords\n", true);
    ASSERT_EQ(w.tree.size(), 1u);
    EXPECT_EQ(w.tree[0].content_type_name, "content-TYPE");
}

}  // namespace
}  // namespace ngscreen::explain
