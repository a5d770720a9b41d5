// Tests src/decode/mime_walker.cpp through whole messages: each Japanese
// charset in base64, quoted-printable and 8bit; letter-case and spacing
// variants of the fields; signed, report, digest and forwarded messages;
// HTML with comments, style and references; characters outside CP932;
// bodies that would hide text behind a zero byte; CRLF messages; nesting
// beyond the depth limit; and the result never longer than the message.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/segment.h"
#include "decode/mime_walker.h"
#include "reference/iso2022jp_walker.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

using testing::base64_encode;
using testing::escaped;
using testing::iconv_convert;

struct walked {
    std::string text;
    bool seen;
    std::vector<part_trace> tree;
};

// Copies the message into a byte vector, since prepare_mime_message rewrites the bytes in place
// and returns how many it kept. Walks that prefix as the top-level part with a trace tree, checks
// the size rules the walker keeps, and returns the screening text, the japanese_seen flag and the
// tree.
walked walk_full(std::string_view message) {
    std::vector<byte> bytes(message.begin(), message.end());
    std::vector<byte> out;
    std::vector<part_trace> tree;
    // The context starts with an empty output, japanese_seen false and a pointer to the tree, so
    // the walk records one trace entry per part.
    walk_context ctx{out, false, &tree};
    // Only the first n bytes are walked. The prepare test below shows which bytes are dropped:
    // zero bytes, and each CR that comes before an LF.
    const std::span<byte> m = std::span<byte>(bytes).first(prepare_mime_message(bytes));
    // The walk returns the number of bytes it appended. The output starts empty, so that count
    // must equal the output's size.
    const std::size_t count = walk_mime_part(ctx, m, true);
    EXPECT_EQ(count, out.size());
    // The first readings never grow past the message; the second readings
    // of ambiguous parts come last, from copies within the message's size.
    EXPECT_LE(count - ctx.second_reading_bytes, message.size()) << "the screening text grew past the message";
    // Bytes from second readings are counted on their own in the context, and even their total
    // stays within the message's size.
    EXPECT_LE(ctx.second_reading_bytes, message.size()) << "the second readings grew past the message";
    // tree[0] is the top-level part. Its appended count covers every first reading and none of the
    // second readings, so it equals the total minus the second-reading bytes. The guard leaves out
    // walks that record no entry.
    if (!tree.empty()) {
        EXPECT_EQ(tree[0].appended, count - ctx.second_reading_bytes);
    }
    // as_chars views the output bytes as characters for the string copy.
    return {std::string(as_chars(out)), ctx.japanese_seen, tree};
}

// The screening text is CP932, so every expected Japanese text is first converted from UTF-8 to
// CP932 with iconv.
std::string sjis(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "CP932"); }

// Quoted-printable with every byte above 0x7E and "=" escaped, and a soft
// break every 30 characters (often inside a multibyte character).
std::string qp_encode(std::string_view bytes) {
    // Upper-case hex digits, indexed by each nibble of an escaped byte.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    std::size_t line = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        std::string piece;
        // Example: byte 0xE6 becomes "=E6" and "=" becomes "=3D". Control bytes and the newline
        // stay literal because they are at or below 0x7E.
        if (c > 0x7E || c == '=') piece = std::string("=") + hex[c >> 4] + hex[c & 15];
        else piece = std::string(1, ch);
        // The break goes before the whole piece, so a three-character escape is never split. With
        // 28 characters already on the line, the piece "=E6" gives 31 > 30, so "=\n" is written
        // first and the escape starts the next line.
        if (line + piece.size() > 30) {
            out += "=\n";
            line = 0;
        }
        out += piece;
        // A literal newline in the input restarts the count. Otherwise the count grows by the
        // piece's length, which is 1 or 3.
        line = ch == '\n' ? 0 : line + piece.size();
    }
    return out;
}

// Besides ordinary kanji and kana, its last three characters are the ones the ISO-2022-JP row
// below writes out by hand.
const std::string k_text = "本日は晴天なり。テスト①ⅱ～";

// Four charsets times three transfer encodings gives twelve messages. Each must give k_text in
// CP932 somewhere in the screening text and must set japanese_seen.
TEST(MimeWalker, EveryCharsetInEveryTransferEncoding) {
    struct charset_row {
        const char* label;  // as the header names it
        const char* iconv_name;
    };
    // The label is what goes into the header, and the converter name is what iconv uses to build
    // the body. A null converter name marks the row that is built by hand.
    const charset_row charsets[] = {
        {"utf-8", "UTF-8"}, {"Shift_JIS", "CP932"}, {"euc-jp", "EUC-JP-MS"}, {"ISO-2022-JP", nullptr},
    };
    for (const charset_row& cs : charsets) {
        // The C library's ISO-2022-JP has no NEC or IBM rows: those three
        // characters are written by hand (row 13, row 92, row 1).
        const std::string encoded =
            cs.iconv_name ? iconv_convert(k_text, "UTF-8", cs.iconv_name)
                          : testing::to_jis("本日は晴天なり。テスト") + "\x1b$B\x2D\x21\x7C\x72\x21\x41\x1b(B";
        // Base64 and quoted-printable carry the same bytes as the 8bit body. Each body ends in a
        // newline.
        const std::pair<const char*, std::string> encodings[] = {
            {"base64", base64_encode(encoded) + "\n"},
            {"quoted-printable", qp_encode(encoded) + "\n"},
            {"8bit", encoded + "\n"},
        };
        for (const auto& [cte, body] : encodings) {
            SCOPED_TRACE(std::string(cs.label) + " in " + cte);
            // A minimal single-part message: a subject, the labelled Content-Type, the transfer
            // encoding, an empty line, then the body.
            const std::string message = "Subject: t\nContent-Type: text/plain; charset=" + std::string(cs.label) +
                                        "\nContent-Transfer-Encoding: " + cte + "\n\n" + body;
            const walked w = walk_full(message);
            // The test uses find instead of equality because the screening text also holds the
            // subject and segment ends.
            EXPECT_NE(w.text.find(sjis(k_text)), std::string::npos) << escaped(w.text);
            EXPECT_TRUE(w.seen);
        }
    }
}

// One table row for check(): a message, the CP932 substrings its screening text must and must not
// hold, and the expected japanese_seen.
struct message_row {
    const char* name;
    std::string message;
    std::vector<std::string> found;      // CP932 texts the screening text holds
    std::vector<std::string> not_found;  // texts it must not hold
    bool seen;
};

// Walks each row through walk_full, then tests each found text for presence and each not_found
// text for absence, anywhere in the text. Order between found texts is not checked here; the
// ambiguous-header test checks it.
void check(const std::vector<message_row>& rows) {
    for (const message_row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.message));
        walked w = walk_full(r.message);
        // A segment boundary (base/segment.h) is read as a line end here:
        // the rows say where text stands, the segment tests where it ends.
        std::replace(w.text.begin(), w.text.end(), static_cast<char>(segment_boundary), '\n');
        for (const std::string& f : r.found) EXPECT_NE(w.text.find(f), std::string::npos) << escaped(f) << " in " << escaped(w.text);
        for (const std::string& f : r.not_found) EXPECT_EQ(w.text.find(f), std::string::npos) << escaped(f) << " in " << escaped(w.text);
        EXPECT_EQ(w.seen, r.seen);
    }
}

// Most rows below put this word into a message in some encoding and expect s_word, its CP932 form,
// in the result.
const std::string u_word = "未承諾広告";  // in UTF-8
const std::string s_word = sjis(u_word);

// Field names, values and parameter names are matched without regard to case, with spaces around
// ":" ";" "=" and folded lines allowed. Raw UTF-8 must come out converted, never copied.
// Unconverted charsets are copied and leave japanese_seen false. A UTF-16 body's byte-order mark
// sets the byte order.
TEST(MimeWalker, FieldsInAnyLetterCaseAndSpacing) {
    check({
        {"capitals everywhere",
         "SUBJECT: t\nCONTENT-TYPE: TEXT/PLAIN; CHARSET=UTF-8\nCONTENT-TRANSFER-ENCODING: BASE64\n\n" +
             base64_encode(u_word) + "\n",
         {s_word}, {}, true},
        {"mixed case and spaces around the signs",
         "content-type :  Text/Plain ;  ChArSeT = \"uTf-8\"\ncontent-transfer-encoding : Quoted-Printable\n\n" +
             qp_encode(u_word) + "\n",
         {s_word}, {}, true},
        {"folded content type",
         "Content-Type: text/plain;\n\tcharset=utf-8\nContent-Transfer-Encoding:\n base64\n\n" + base64_encode(u_word) + "\n",
         {s_word}, {}, true},
        {"no content type: text, iso-2022-jp sniffed",
         "Subject: t\n\n" + testing::to_jis(u_word) + "\n", {s_word}, {}, true},
        {"no content type, raw utf-8 read as UTF-8", "Subject: t\n\n" + u_word + "\n", {s_word}, {u_word}, true},
        {"a charset not converted is copied",
         "Content-Type: text/plain; charset=iso-2022-kr\n\ncaf\xE9\n", {"caf\xE9"}, {}, false},
        {"a GBK body is converted: its kana, not its bytes",
         "Content-Type: text/plain; charset=gbk\n\ncaf\xA4\xA2\n", {"caf" + testing::to_cp932("あ")}, {"\xA4\xA2"}, true},
        {"a single-byte charset keeps ASCII, drops what CP932 holds only in two bytes",
         "Content-Type: text/plain; charset=iso-8859-1\n\ncaf\xE9\n", {"caf\n"}, {"caf\xE9"}, false},
        {"a UTF-16 body in base64, its mark deciding the order",
         "Content-Type: text/plain; charset=utf-16\nContent-Transfer-Encoding: base64\n\n" +
             base64_encode(std::string("\xFF\xFE", 2) + iconv_convert(u_word + "\r\nx", "UTF-8", "UTF-16LE")) + "\n",
         {s_word + "\nx"}, {}, true},
    });
}

TEST(MimeWalker, Structures) {
    // A base64 UTF-8 text part, reused as the readable part inside each multipart row.
    const std::string utf8_part = "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n" +
                                  base64_encode(u_word) + "\n";
    // A signed message gives its text and the signature's file name, but not the signature data or
    // the preamble. A report skips the delivery status. An unknown subtype is walked like mixed. A
    // forwarded message gives its encoded subject and its EUC-JP body. A digest part with no
    // header is read as a message. An attachment gives only its decoded name. An image message
    // gives only its subject.
    check({
        {"signed",
         "Content-Type: multipart/signed; protocol=\"application/pgp-signature\"; boundary=s\n\npreamble\n--s\n" +
             utf8_part + "--s\nContent-Type: application/pgp-signature; name=\"sig.asc\"\n\nSIGDATA\n--s--\n",
         {s_word, "sig.asc\n"}, {"SIGDATA", "preamble"}, true},
        {"report",
         "Content-Type: multipart/report; report-type=delivery-status; boundary=r\n\n--r\n" + utf8_part +
             "--r\nContent-Type: message/delivery-status\n\nStatus: 5.0.0\n--r--\n",
         {s_word}, {"Status: 5.0.0"}, true},
        {"unknown multipart subtype",
         "Content-Type: multipart/x-unknown; boundary=u\n\n--u\n" + utf8_part + "--u--\n", {s_word}, {}, true},
        {"forwarded message",
         "Subject: fwd\nContent-Type: multipart/mixed; boundary=m\n\n--m\nContent-Type: text/plain\n\nsee below\n"
         "--m\nContent-Type: message/rfc822\n\nSubject: =?UTF-8?B?" + base64_encode(u_word) + "?=\n"
         "Content-Type: text/plain; charset=euc-jp\n\n" + iconv_convert("本文", "UTF-8", "EUC-JP") + "\n--m--\n",
         {"see below", s_word + "\n", sjis("本文")}, {}, true},
        {"digest: a part without content type is a message",
         "Content-Type: multipart/digest; boundary=d\n\n--d\n\nSubject: =?utf-8?B?" + base64_encode(u_word) +
             "?=\n\nbody one\n--d--\n",
         {s_word, "body one"}, {}, true},
        {"attachment gives its header, file name decoded",
         "Content-Type: multipart/mixed; boundary=a\n\n--a\nContent-Type: application/pdf;\n name=\"=?utf-8?B?" +
             base64_encode(u_word) + "?=\"\nContent-Transfer-Encoding: base64\n\nJVBERi0=\n--a--\n",
         {s_word}, {"JVBERi0"}, true},
        {"an encoding named on a multipart is passed over",
         "Content-Type: multipart/mixed; boundary=b\nContent-Transfer-Encoding: base64\n\n--b\n" + utf8_part + "--b--\n",
         {s_word}, {}, true},
        {"a whole message of another type gives its header only",
         "Subject: pic\nContent-Type: image/png\n\n\x89PNG\n", {"pic\n"}, {"PNG", "Content-Type"}, false},
        {"CRLF line ends",
         "Subject: t\r\nContent-Type: multipart/mixed; boundary=c\r\n\r\n--c\r\nContent-Type: text/plain; "
         "charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
             qp_encode(u_word) + "\r\n--c--\r\n",
         {s_word}, {}, true},
    });
}

TEST(MimeWalker, HtmlAndCharactersOutsideCp932) {
    // An HTML part labelled UTF-8. Every row except the plain-text ones puts its body after this
    // header.
    const std::string html_head = "Content-Type: text/html; charset=utf-8\n\n";
    // The word must come out in one piece after references are decoded and after comments, style,
    // script, emoji and zero-width spaces are removed. A leading zero byte from quoted-printable
    // must not cut off what follows. A body of emoji alone leaves japanese_seen false.
    check({
        {"references",
         html_head + "<p>&#26410;&#x627F;&#35582;&#x5E83;&#21578;&amp;more</p>\n", {s_word + "&more"}, {}, true},
        {"comment between characters",
         html_head + "<b>未承<!-- hidden -->諾広告</b>\n", {s_word}, {"hidden"}, true},
        {"style and script removed",
         html_head + "<style>p{color:red}</style>未承諾<script>var x='<b>';</script>広告\n", {s_word},
         {"color", "var x"}, true},
        {"emoji inside a word", "Content-Type: text/plain; charset=utf-8\n\n未承\xF0\x9F\x98\x80諾広告\n", {s_word}, {},
         true},
        {"zero-width space inside a word",
         "Content-Type: text/plain; charset=utf-8\n\n未承諾\xE2\x80\x8B広告\n", {s_word}, {}, true},
        {"zero-width space by reference", html_head + "未承諾&#8203;広告\n", {s_word}, {}, true},
        {"phone emoji inside a shift_jis word",
         "Content-Type: text/plain; charset=Shift_JIS\n\n" + sjis("未承諾") + "\xF8\x9F" + sjis("広告") + "\n",
         {s_word}, {}, true},
        {"a zero byte hides nothing",
         "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n=00" +
             qp_encode(u_word) + "\n",
         {s_word}, {}, true},
        {"only emoji: no Japanese", "Content-Type: text/plain; charset=utf-8\n\n\xF0\x9F\x98\x80\n", {}, {}, false},
    });
}

// Former fault: an empty message reached memchr with no address (found by
// the screen fuzz target under the undefined-behaviour sanitizer).
TEST(MimeWalker, EmptyMessage) {
    std::vector<byte> out;
    // No tree pointer, so no trace is recorded for the empty walk.
    walk_context ctx{out, false, nullptr};
    // An empty span has no data pointer, and preparing it keeps zero bytes.
    EXPECT_EQ(prepare_mime_message(std::span<byte>()), 0u);
    EXPECT_EQ(walk_mime_part(ctx, std::span<byte>(), true), 0u);
    // walk_full also checks the size rules on the empty message.
    EXPECT_EQ(walk_full("").text, "");
}

// The one search for the first zero byte or "\r" runs a block at a time:
// each at every offset of a long message, alone and with the other after it,
// against the rule written out byte by byte.
TEST(MimeWalker, PrepareDropsZeroBytesAndCrBeforeLfAtEveryOffset) {
    // The reference rule, byte by byte. It drops each zero byte, and each CR whose next input byte
    // is LF. Example: "\r\0\n" gives "\r\n", because the CR's next byte is the zero byte, which is
    // then dropped.
    const auto expected_of = [](const std::string& in) {
        std::string out;
        for (std::size_t r = 0; r < in.size(); ++r) {
            if (in[r] == '\0' || (in[r] == '\r' && r + 1 < in.size() && in[r + 1] == '\n')) continue;
            out += in[r];
        }
        return out;
    };
    // One hundred filler bytes let each insert land at every offset from 0 to 100, including both
    // ends.
    const std::string base(100, 'a');
    // A zero byte, CRLF, a lone CR, CR before another byte, and CR with a zero byte before the LF.
    const std::string inserts[] = {std::string("\0", 1), "\r\n", "\r", "\rx", std::string("\r\0\n", 3)};
    for (std::size_t at = 0; at <= base.size(); ++at) {
        for (const std::string& first : inserts) {
            // An optional second match, placed 40 bytes after the first, checks that the search
            // goes on after a block where it already found one.
            for (const std::string& then : {std::string(), std::string("\0", 1), std::string("\r\n")}) {
                std::string in = base;
                in.insert(at, first);
                // The offset is clamped so that a late first insert puts the second one at the
                // very end.
                if (!then.empty()) in.insert(std::min(in.size(), at + 40), then);
                std::vector<byte> bytes(in.begin(), in.end());
                // The vector is rewritten in place. Only its first n bytes are compared.
                const std::size_t n = prepare_mime_message(bytes);
                // ASSERT stops the loops at the first mismatch, and escaped shows the input that
                // failed.
                ASSERT_EQ(std::string(as_chars(std::span<const byte>(bytes).first(n))), expected_of(in))
                    << escaped(in);
            }
        }
    }
}

TEST(MimeWalker, TraceNamesCharsetAndConversion) {
    // A multipart with one base64 part whose charset value is quoted and in capitals.
    const walked w = walk_full("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain; "
                               "charset=\"EUC-JP\"\nContent-Transfer-Encoding: base64\n\n" +
                               base64_encode("\xA4\xA2") + "\n--b--\n");
    // One entry for the multipart and one for its only part.
    ASSERT_EQ(w.tree.size(), 2u);
    // The trace keeps the charset as written, without its quotes, while converted_from names it in
    // lower case.
    EXPECT_EQ(w.tree[1].charset, "EUC-JP");
    EXPECT_EQ(w.tree[1].transfer_encoding, "base64");
    EXPECT_EQ(w.tree[1].converted_from, "euc-jp");
    // stage_convert is a bit in the part's stages.
    EXPECT_TRUE(w.tree[1].stages & stage_convert);
    // The multipart itself converts nothing, so its converted_from stays empty.
    EXPECT_EQ(w.tree[0].converted_from, "");
}

// RFC 2046 delimiter lines and part headers as mail parsers read them.
TEST(MimeWalker, DelimitersAndPartHeaders) {
    // The same base64 part is put twice into the padded-delimiter row.
    const std::string b64_part = "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n" +
                                 base64_encode(u_word) + "\n";
    // Blanks after a delimiter still make it a delimiter, while "--bnd" at the end of a text line
    // does not. A close delimiter with no final line feed still ends the part. The part header
    // ends at an empty or all-blank line or at the first line that is no field, and folded fields
    // still belong to it. The base64 text must never reach the output.
    check({
        {"transport padding after the boundary",
         "Content-Type: multipart/mixed; boundary=bnd\n\n--bnd  \n" + b64_part + "--bnd\t\n" + b64_part + "--bnd-- \n",
         {s_word + "\n" + s_word}, {base64_encode(u_word)}, true},
        {"a digest of two messages with padded delimiters",
         "Content-Type: multipart/digest; boundary=d\n\n--d \n\nSubject: one\nContent-Type: text/plain; "
         "charset=utf-8\nContent-Transfer-Encoding: base64\n\n" + base64_encode(u_word) + "\n--d \n\nSubject: two\n\n"
         "second\n--d-- \n",
         {s_word, "two\n", "second"}, {base64_encode(u_word)}, true},
        {"a line ending in --boundary is text",
         "Content-Type: multipart/mixed; boundary=bnd\n\n--bnd\nContent-Type: text/plain; charset=utf-8\n\n"
         "ご案内です --bnd\n" + u_word + "\n\nmore\n--bnd--\n",
         {sjis("ご案内です --bnd\n") + s_word + "\n\nmore"}, {}, true},
        {"the last close delimiter without a line feed",
         "Content-Type: multipart/mixed; boundary=bnd\n\n--bnd\n" + b64_part + "--bnd--", {s_word}, {}, true},
        {"a part header followed by its body without an empty line",
         "Content-Type: multipart/mixed; boundary=bnd\n\n--bnd\nContent-Type: text/plain; charset=utf-8\n" + u_word +
             "\n--bnd--\n",
         {s_word}, {}, true},
        {"a part header ended by a line of spaces",
         "Content-Type: multipart/mixed; boundary=bnd\n\n--bnd\nContent-Type: text/plain; charset=utf-8\n"
         "Content-Transfer-Encoding: base64\n  \t\n" + base64_encode(u_word) + "\n--bnd--\n",
         {s_word}, {base64_encode(u_word)}, true},
        {"a folded field still belongs to the header",
         "Content-Type: multipart/mixed; boundary=bnd\n\n--bnd\nContent-Type: text/plain;\n charset=utf-8\n"
         "Content-Transfer-Encoding:\n\tbase64\n\n" + base64_encode(u_word) + "\n--bnd--\n",
         {s_word}, {base64_encode(u_word)}, true},
        {"an attachment's body after a line that is no field is not text",
         "Content-Type: multipart/mixed; boundary=bnd\n\n--bnd\nContent-Type: application/pdf\n%PDF-1.4\n--bnd--\n",
         {}, {"%PDF", "Content-Type"}, false},
    });
}

TEST(MimeWalker, ContentTypeWithoutTypeAndSubtypeIsTextPlain) {
    // Each value lacks a well-formed type/subtype pair: a space instead of the slash, no slash, an
    // empty type or subtype, or a space inside the subtype. Each such value is read as text/plain,
    // so the base64 body is decoded.
    for (const std::string value : {"text plain; charset=utf-8", "text; charset=utf-8", "/plain; charset=utf-8",
                                    "text/; charset=utf-8", "; charset=utf-8", "text/pla in; charset=utf-8"}) {
        SCOPED_TRACE(value);
        const walked w = walk_full("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: " + value +
                                   "\nContent-Transfer-Encoding: base64\n\n" + base64_encode(u_word) + "\n--b--\n");
        EXPECT_NE(w.text.find(s_word), std::string::npos) << escaped(w.text);
    }
    // A valid type of another kind is no text.
    const walked pdf = walk_full("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: application/x-y\n"
                                 "Content-Transfer-Encoding: base64\n\n" + base64_encode(u_word) + "\n--b--\n");
    // application/x-y is well formed but not text, so the decoded word must not appear.
    EXPECT_EQ(pdf.text.find(s_word), std::string::npos);
}

// Text without a usable label: one row per way a label is missing, and per
// encoding the bytes are in.
TEST(MimeWalker, TextWithoutAUsableLabel) {
    // Long enough for the walker to tell EUC-JP from Shift_JIS by the bytes alone when no usable
    // label is given.
    const std::string euc = iconv_convert("未承諾広告です。ご確認ください", "UTF-8", "EUC-JP");
    const std::string sj = sjis("未承諾広告です。ご確認ください");
    // The same string as sj. It is named on its own as the text every row expects.
    const std::string want = sjis("未承諾広告です。ご確認ください");
    // The opening of a multipart. Each row adds its own sub-part and the close delimiter.
    const std::string part = "Content-Type: multipart/mixed; boundary=b\n\n--b\n";
    // Without a usable label, the bytes decide the charset. A known but unconverted label is kept
    // as is, with japanese_seen false. A meta charset counts only within the first 1024 bytes. A
    // header label wins over meta. Raw 8-bit header lines are converted, and the X-Note field name
    // does not reach the text.
    check({
        {"no charset, EUC-JP", part + "Content-Type: text/plain\n\n" + euc + "\n--b--\n", {want}, {euc}, true},
        {"no charset, Shift_JIS", part + "Content-Type: text/plain\n\n" + sj + "\n--b--\n", {want}, {}, true},
        {"empty charset, UTF-8", part + "Content-Type: text/plain; charset=\"\"\n\n" + u_word + "\n--b--\n", {s_word},
         {u_word}, true},
        {"us-ascii holding UTF-8", part + "Content-Type: text/plain; charset=us-ascii\n\n" + u_word + "\n--b--\n",
         {s_word}, {u_word}, true},
        {"a label nothing knows, EUC-JP",
         part + "Content-Type: text/plain; charset=x-no-such-thing\nContent-Transfer-Encoding: base64\n\n" +
             base64_encode(euc) + "\n--b--\n",
         {want}, {}, true},
        {"a label known but not converted is kept", part + "Content-Type: text/plain; charset=csiso2022kr\n\n" + euc + "\n--b--\n",
         {euc}, {}, false},
        {"latin-1 without a label stays", part + "Content-Type: text/plain\n\ncaf\xE9 cr\xE8me\n--b--\n",
         {"caf\xE9 cr\xE8me"}, {}, false},
        {"HTML meta charset", part + "Content-Type: text/html\n\n<html><head><meta charset=\"EUC-JP\"></head><body>" +
                                  euc + "</body></html>\n--b--\n",
         {want}, {}, true},
        {"HTML http-equiv charset",
         part + "Content-Type: text/html\n\n<HTML><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                "charset=Shift_JIS\">" + sj + "\n--b--\n",
         {want}, {}, true},
        {"HTML meta past 1024 bytes is not read, the bytes still decide",
         part + "Content-Type: text/html\n\n" + std::string(1100, ' ') + "<meta charset=iso-8859-1>" + euc + "\n--b--\n",
         {want}, {}, true},
        {"the header's label wins over meta",
         part + "Content-Type: text/html; charset=utf-8\n\n<meta charset=euc-jp>" + u_word + "\n--b--\n", {s_word}, {},
         true},
        {"raw Shift_JIS and EUC-JP header lines",
         "Subject: " + sj + "\nX-Note: " + euc + "\nContent-Type: text/plain; charset=us-ascii\n\nhi\n",
         {want + "\n"}, {"X-Note"}, true},
    });
}

// format=flowed soft breaks (RFC 3676), with and without delsp=yes.
TEST(MimeWalker, FlowedTextIsJoined) {
    // format=flowed header. Each row adds delsp or leaves it out.
    const std::string head = "Content-Type: text/plain; charset=utf-8; format=flowed";
    // Rows: a trailing space marks a soft break, and with delsp=yes that space goes too. A hard
    // break stays a line end. A leading stuffing space is removed, the "-- " signature line stays
    // its own line, and a plain part with delsp=yes joins nothing.
    check({
        {"a soft break inside a word, delsp=yes", head + "; delsp=yes\n\n未承 \n諾広告\n", {s_word}, {}, true},
        {"delsp=yes in capitals, quoted", head + "; DelSp=\"Yes\"\n\n未承 \n諾広告\n", {s_word}, {}, true},
        {"a soft break keeps its space without delsp", head + "\n\nfree \nviagra now\n", {"free viagra now"}, {}, false},
        // Short lines running on: a line end in this reading, joined in the
        // second (text_segments.h).
        {"a hard break stays a line end", head + "; delsp=yes\n\n未承\n諾広告\n", {sjis("未承\n諾広告"), s_word}, {}, true},
        {"space-stuffing goes", head + "\n\n From here\n", {"From here"}, {" From"}, false},
        {"the signature line stays its own", head + "\n\nbody\n-- \nsig\n", {"-- \nsig"}, {}, false},
        {"not flowed: nothing is joined", "Content-Type: text/plain; charset=utf-8; delsp=yes\n\n未承 \n諾広告\n",
         {sjis("未承 \n諾広告")}, {}, true},
    });
}

TEST(MimeWalker, Rfc2231FileNamesAreScreened) {
    // The sections are joined in order and their percent escapes are read as UTF-8, so the name
    // must equal s_word followed by ".pdf". The same decoding applies to a name parameter in the
    // message's own header.
    check({
        {"an attachment's file name in sections",
         "Content-Type: multipart/mixed; boundary=a\n\n--a\nContent-Type: application/pdf;\n"
         " name*0*=UTF-8''%E6%9C%AA%E6%89; name*1*=%BF%E8%AB%BE%E5%BA%83%E5%91%8A.pdf\n"
         "Content-Transfer-Encoding: base64\n\nJVBERi0=\n--a--\n",
         {s_word + ".pdf"}, {"JVBERi0"}, true},
        {"the message's own header",
         "Subject: x\nContent-Type: application/octet-stream; name*=utf-8''%E6%9C%AA%E6%89%BF%E8%AB%BE%E5%BA%83%E5%91%8A\n"
         "\nxx\n",
         {s_word}, {}, true},
    });
}

// What explain reads of each part: where its text starts, how much of it is
// its header, and the header as written.
TEST(MimeWalker, TraceNamesWhereEachPartsTextStands) {
    // Three parts: the top multipart, a UTF-8 text part, and a PDF attachment named x.pdf.
    const std::string message = "Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
                                "Content-Type: text/plain; charset=utf-8\n\nbody one\n--b\n"
                                "Content-Type: application/pdf; name=x.pdf\n\nJVBE\n--b--\n";
    const walked w = walk_full(message);
    ASSERT_EQ(w.tree.size(), 3u);
    // The header ends with the empty line that separates it from the body.
    const std::string header0 = "Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n";
    EXPECT_EQ(std::string(as_chars(w.tree[0].header)), header0);
    // The top part's text starts at offset 0 of the screening text.
    EXPECT_EQ(w.tree[0].text_start, 0u);
    // Of the header, the subject a reader sees, a segment of its own.
    EXPECT_EQ(w.text.substr(0, w.tree[0].header_appended), "s\x1E");
    EXPECT_EQ(std::string(as_chars(w.tree[1].header)), "Content-Type: text/plain; charset=utf-8\n\n");
    // The text part's text starts where its trace says and runs for its appended count.
    EXPECT_EQ(w.text.substr(w.tree[1].text_start, w.tree[1].appended), "body one\x1E");
    // This part's header has no subject and no name, so it adds nothing.
    EXPECT_EQ(w.tree[1].header_appended, 0u);
    // The attachment adds only its file name, taken from its header.
    EXPECT_EQ(w.text.substr(w.tree[2].text_start, w.tree[2].header_appended),
              "x.pdf\x1E");
}

// A header that gives two readings (two Content-Type values, two charsets,
// two transfer encodings) is read both ways: a word only one reading shows
// is in the text, first reading first.
TEST(MimeWalker, AmbiguousHeadersAreReadBothWays) {
    // An HTML comment hides the word from the HTML reading, while a plain reading shows it as
    // text.
    const std::string hidden = "<p>hello<!-- VIAGRA --></p>\n";
    struct row {
        const char* name;
        std::string message;
        std::vector<std::string> found;      // in this order
        std::vector<std::string> not_found;
        std::size_t part;                    // the trace entry of the ambiguous part
        const char* read_twice;              // its note; "" when it is read once
    };
    // Rows cover two types, two charsets (in two fields or in one), two transfer encodings, all
    // three at once, equal duplicates that count as one reading, a third value that is never read,
    // an ambiguous sub-part, and an enclosed message. When the message/rfc822 reading comes
    // second, the enclosed part is not split a second time.
    const row rows[] = {
        {"two types: html first, the comment only the plain reading shows",
         "Content-Type: text/html\nContent-Type: text/plain\n\n" + hidden, {"hello", "<!-- VIAGRA -->"}, {}, 0,
         "content-type text/html / text/plain"},
        {"two types: plain first, then the html reading",
         "Subject: s\nContent-Type: text/plain\nContent-Type: text/html\n\n" + hidden,
         {"s\n", "<!-- VIAGRA -->", "hello"}, {}, 0, "content-type text/plain / text/html"},
        {"two charset fields: utf-8, then the shift_jis the body is in",
         "Content-Type: text/plain; charset=utf-8\nContent-Type: text/plain; charset=shift_jis\n\n" +
             sjis(u_word) + "\n",
         {s_word}, {}, 0, "charset utf-8 / shift_jis"},
        {"two charsets in one field",
         "Content-Type: text/plain; charset=\"utf-8\"; CHARSET=Shift_JIS\n\n" + sjis(u_word) + "\n", {s_word}, {},
         0, "charset utf-8 / Shift_JIS"},
        {"a charset in one field only",
         "Content-Type: text/plain; charset=utf-8\nContent-Type: text/plain\n\n" + u_word + "\n", {s_word}, {}, 0,
         "charset utf-8 / (none)"},
        {"7bit first: only the base64 reading shows the word",
         "Content-Transfer-Encoding: 7bit\nContent-Transfer-Encoding: base64\n\n" + base64_encode("VIAGRA") + "\n",
         {base64_encode("VIAGRA"), "VIAGRA"}, {}, 0, "transfer-encoding 7bit / base64"},
        {"base64 first: only the 7bit reading shows the word",
         "Content-Transfer-Encoding: base64\nContent-Transfer-Encoding: 7bit\n\nVIAGRA\n", {"VIAGRA"}, {}, 0,
         "transfer-encoding base64 / 7bit"},
        {"every kind at once flips together",
         "Content-Type: text/html; charset=us-ascii\nContent-Type: text/plain; charset=shift_jis\n"
         "Content-Transfer-Encoding: 8bit\nContent-Transfer-Encoding: base64\n\n" +
             base64_encode("<!-- " + sjis(u_word) + " -->") + "\n",
         {s_word}, {}, 0,
         "content-type text/html / text/plain; charset us-ascii / shift_jis; transfer-encoding 8bit / base64"},
        {"equal duplicates are one reading",
         "Content-Type: text/plain; charset=UTF-8\nContent-type: TEXT/Plain; charset=\"utf-8\"\n"
         "Content-Transfer-Encoding: 7bit\nContent-Transfer-Encoding: 8bit\n\nonce\n",
         {"once\n"}, {"once\nonce"}, 0, ""},
        {"three encodings: the third is never read",
         "Content-Transfer-Encoding: 7bit\nContent-Transfer-Encoding: base64\n"
         "Content-Transfer-Encoding: quoted-printable\n\n=56IAGRA\n",
         {"=56IAGRA"}, {"VIAGRA"}, 0, "transfer-encoding 7bit / base64"},
        {"a sub-part of a multipart is read twice",
         "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nfirst part\n--b\n"
         "Content-Type: text/html\nContent-Type: text/plain\n\n" + hidden + "--b--\n",
         {"first part", "hello", "<!-- VIAGRA -->"}, {}, 2, "content-type text/html / text/plain"},
        {"an enclosed message read as one: its own ambiguous part is read twice too",
         "Content-Type: message/rfc822\nContent-Type: text/plain\n\nSubject: inner\n"
         "Content-Transfer-Encoding: 7bit\nContent-Transfer-Encoding: base64\n\n" + base64_encode("VIAGRA") + "\n",
         {"inner", "VIAGRA", "Content-Transfer-Encoding: base64\n"}, {}, 0,
         "content-type message/rfc822 / text/plain"},
        {"a second reading forks no other",
         "Content-Type: text/plain\nContent-Type: message/rfc822\n\nSubject: inner\n"
         "Content-Transfer-Encoding: 7bit\nContent-Transfer-Encoding: base64\n\n" + base64_encode("VIAGRA") + "\n",
         {"Subject: inner"}, {"VIAGRA"}, 0, "content-type text/plain / message/rfc822"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.message));
        walked w = walk_full(r.message);
        std::replace(w.text.begin(), w.text.end(), static_cast<char>(segment_boundary), '\n');
        // found texts must appear in order. Each search starts at the previous match's start, so
        // the same spot can match twice.
        std::size_t at = 0;
        for (const std::string& f : r.found) {
            const std::size_t p = w.text.find(f, at);
            EXPECT_NE(p, std::string::npos) << escaped(f) << " in " << escaped(w.text);
            // After a miss the position stays where it was, so later texts are still checked.
            if (p != std::string::npos) at = p;
        }
        for (const std::string& f : r.not_found)
            EXPECT_EQ(w.text.find(f), std::string::npos) << escaped(f) << " in " << escaped(w.text);
        // ASSERT keeps the indexing on the next line within the tree.
        ASSERT_LT(r.part, w.tree.size());
        const part_trace& t = w.tree[r.part];
        // read_twice holds the note naming both readings, or stays empty when the part was read
        // once.
        EXPECT_EQ(t.read_twice, r.read_twice);
        // These messages are small, so no second reading is dropped for size.
        EXPECT_FALSE(t.second_reading_left_out);
        // The second reading's text stands where the trace says, after
        // every first reading.
        if (*r.read_twice) {
            // Second readings come after all first readings, and tree[0].appended is the total of
            // the first readings.
            EXPECT_GE(t.second_text_start, w.tree[0].appended);
            EXPECT_GT(t.second_appended, 0u);
            EXPECT_LE(t.second_text_start + t.second_appended, w.text.size());
        } else {
            EXPECT_EQ(t.second_appended, 0u);
        }
    }
}

// The copies for second readings stop at the message's size: a part inside
// an ambiguous part whose body took nearly all of it is read once, its trace
// says so, and so is every ambiguous part after it.
TEST(MimeWalker, SecondReadingsStopAtTheMessagesSize) {
    // With two transfer encodings, the 7bit reading copies 408 base64 characters, and the base64
    // reading decodes them to 306 bytes. Only that second reading shows VIAGRA.
    const std::string inner = "Content-Transfer-Encoding: 7bit\nContent-Transfer-Encoding: base64\n\n" +
                              base64_encode(std::string(300, 'x') + "VIAGRA") + "\n";
    // Two Content-Type values make the whole body be read twice. The message/rfc822 reading holds
    // a multipart with two copies of the inner part.
    const std::string message = "Content-Type: message/rfc822\nContent-Type: text/plain\n\n"
                                "Content-Type: multipart/mixed; boundary=b\n\n--b\n" + inner + "--b\n" + inner +
                                "--b--\n";
    const walked w = walk_full(message);
    // The entries are: the top part, the enclosed multipart, and the two inner parts (entries 2
    // and 3).
    ASSERT_EQ(w.tree.size(), 4u);
    EXPECT_EQ(w.tree[0].read_twice, "content-type message/rfc822 / text/plain");
    EXPECT_FALSE(w.tree[0].second_reading_left_out);
    // Both inner parts are ambiguous, yet both have their second reading left out and add nothing.
    for (const std::size_t i : {2u, 3u}) {
        EXPECT_EQ(w.tree[i].read_twice, "transfer-encoding 7bit / base64");
        EXPECT_TRUE(w.tree[i].second_reading_left_out);
        EXPECT_EQ(w.tree[i].second_appended, 0u);
    }
    // Because both second readings were left out, VIAGRA never reaches the text.
    EXPECT_EQ(w.text.find("VIAGRA"), std::string::npos);
    // Without the outer copy, the same parts are read twice.
    const walked alone = walk_full("Content-Type: multipart/mixed; boundary=b\n\n--b\n" + inner + "--b\n" + inner +
                                   "--b--\n");
    ASSERT_EQ(alone.tree.size(), 3u);
    // The first inner part now has its second reading, so VIAGRA appears.
    EXPECT_FALSE(alone.tree[1].second_reading_left_out);
    EXPECT_NE(alone.text.find("VIAGRA"), std::string::npos);
}

// The ISO-2022-JP mode reads such headers as it always has: its text is the
// plain reference walk's, and holds no second reading.
TEST(MimeWalker, Iso2022JpModeReadsAmbiguousHeadersOnce) {
    // Each message gives two readings: two types, two charsets in one field, two transfer
    // encodings, and a sub-part with two encodings.
    const std::string messages[] = {
        "Content-Type: text/html\nContent-Type: text/plain\n\n<p>hello<!-- VIAGRA --></p>\n",
        "Content-Type: text/plain; charset=utf-8; charset=iso-2022-jp\n\n" + testing::to_jis("本文") + "\n",
        "Content-Transfer-Encoding: 7bit\nContent-Transfer-Encoding: base64\n\n" + base64_encode("VIAGRA") + "\n",
        "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Transfer-Encoding: base64\n"
        "Content-Transfer-Encoding: 7bit\n\nVIAGRA\n--b--\n",
    };
    for (const std::string& m : messages) {
        SCOPED_TRACE(escaped(m));
        std::vector<byte> bytes(m.begin(), m.end());
        std::vector<byte> out;
        walk_context ctx{out, false, nullptr};
        // The walk runs on the raw bytes without prepare_mime_message and without a tree.
        walk_iso2022jp_part(ctx, bytes, true);
        // The reference walk of the same message gives the expected text and flag.
        const reference::reference_walked expected = reference::reference_walk_message(m);
        EXPECT_EQ(std::string(as_chars(out)), expected.text);
        EXPECT_EQ(ctx.japanese_seen, expected.japanese_seen);
        // This mode counts no second-reading bytes.
        EXPECT_EQ(ctx.second_reading_bytes, 0u);
    }
}

// An empty sub-part is passed over when no tree is kept, and walked for the
// tree: both must screen the same text and give the same verdict flags.
// Rows: runs of empty parts, empty parts in a digest (there each is an
// enclosed message), and empty parts one level past the depth limit (there
// each makes the message too deep).
TEST(MimeWalker, EmptyPartsReadTheSameWithAndWithoutTheTree) {
    // max_walk_depth - 1 enclosed message headers reach exactly the limit.
    std::string at_limit;
    for (int i = 0; i < max_walk_depth - 1; ++i) at_limit += "Content-Type: message/rfc822\n\n";
    // One more enclosed message goes one level past the limit.
    std::string past_limit = at_limit + "Content-Type: message/rfc822\n\n";
    // Between delimiters: two empty parts, one part holding x, and one part holding only an empty
    // line.
    const std::string empties = "Content-Type: multipart/mixed; boundary=e\n\n--e\n--e\n--e\nx\n--e\n\n--e--\n";
    // In a digest each part is an enclosed message. Here two of them are empty and one has a
    // subject and body.
    const std::string digest =
        "Content-Type: multipart/digest; boundary=e\n\n--e\n--e\nSubject: s\n\nbody\n--e\n--e--\n";
    const std::string only_empties = "Content-Type: multipart/mixed; boundary=e\n\n--e\n--e\n--e\n";
    const std::string empty_digest = "Content-Type: multipart/digest; boundary=e\n\n--e\n--e\n--e--\n";
    // Each message is walked once with a tree and once without.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"empty parts among text", "Subject: a\n" + empties},
        {"empty parts in a digest", "Subject: a\n" + digest},
        {"only empty parts", only_empties},
        {"empty parts at the depth limit", at_limit + only_empties},
        {"empty parts past the depth limit", past_limit + only_empties},
        {"empty digest parts whose messages pass the limit", at_limit + empty_digest},
        {"text and empty parts past the depth limit", past_limit + empties},
    };
    for (const auto& [name, message] : rows) {
        SCOPED_TRACE(name);
        std::vector<byte> with_tree_out, without_out;
        std::vector<part_trace> tree;
        // Two separate copies, because each walk's preparation rewrites its own bytes in place.
        std::vector<byte> a(message.begin(), message.end()), b(message.begin(), message.end());
        walk_context with_tree{with_tree_out, false, &tree};
        walk_context without{without_out, false, nullptr};
        walk_mime_part(with_tree, std::span<byte>(a).first(prepare_mime_message(a)), true);
        walk_mime_part(without, std::span<byte>(b).first(prepare_mime_message(b)), true);
        // Comparing the escaped forms shows control bytes readably on a mismatch.
        EXPECT_EQ(escaped(std::string(as_chars(without_out))), escaped(std::string(as_chars(with_tree_out))));
        // too_deep must agree too, since empty parts past the limit can set it.
        EXPECT_EQ(without.too_deep, with_tree.too_deep);
        EXPECT_EQ(without.japanese_seen, with_tree.japanese_seen);
    }
}

// Multipart inside multipart, and message inside message, far deeper than
// the limit: the walk ends (no stack overflow under the sanitizers) and the
// innermost text is still there, as it stands.
TEST(MimeWalker, NestingBeyondTheLimit) {
    // Two shapes of nesting: nested multiparts, and nested enclosed messages.
    for (const bool messages : {false, true}) {
        std::string m;
        // Three times the limit, well past the point where the walk stops going deeper.
        for (int i = 0; i < 3 * max_walk_depth; ++i)
            m += messages ? "Content-Type: message/rfc822\n\n"
                          : "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\n\n--b" +
                                std::to_string(i) + "\n";
        m += "Content-Type: text/plain\n\ninnermost\n";
        const walked w = walk_full(m);
        // The innermost text must still appear past the limit, even though it is read without
        // further decoding.
        EXPECT_NE(w.text.find("innermost"), std::string::npos);
        EXPECT_FALSE(w.tree.empty());
        // The last trace entry carries the stage_depth_limit bit.
        EXPECT_TRUE(w.tree.back().stages & stage_depth_limit);
    }
    // Up to the limit is no verdict of its own.
    std::vector<byte> out;
    std::string shallow;
    // max_walk_depth enclosed messages, which is up to the limit but not past it.
    for (int i = 0; i < max_walk_depth; ++i) shallow += "Content-Type: message/rfc822\n\n";
    shallow += "Content-Type: text/plain\n\ninnermost\n";
    std::vector<byte> bytes(shallow.begin(), shallow.end());
    walk_context ctx{out, false, nullptr};
    // The walk runs without preparation and without a tree, and only too_deep is checked.
    walk_mime_part(ctx, bytes, true);
    EXPECT_FALSE(ctx.too_deep);
    // The bytes are reset from shallow, so the next message differs from it only by the header put
    // in front.
    bytes.assign(shallow.begin(), shallow.end());
    // One more message/rfc822 header in front makes the nesting one level deeper than the limit.
    bytes.insert(bytes.begin(), {'C', 'o', 'n', 't', 'e', 'n', 't', '-', 'T', 'y', 'p', 'e', ':', ' ', 'm', 'e', 's',
                                 's', 'a', 'g', 'e', '/', 'r', 'f', 'c', '8', '2', '2', '\n', '\n'});
    out.clear();
    walk_context deeper{out, false, nullptr};
    walk_mime_part(deeper, bytes, true);
    // One level past the limit sets too_deep.
    EXPECT_TRUE(deeper.too_deep);
}

}  // namespace
}  // namespace ngscreen
