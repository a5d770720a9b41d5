// transform_result_test.cpp — the {used, written, stop} results of
// decode_base64_whole_groups (transform/transfer/base64.cpp, every path) and
// decode_quoted_printable_result (transform/transfer/quoted_printable.cpp). Groups:
// rows with the exact result, and the rule that ties a whole-groups result to
// decode_base64: its bytes, then the rest from `used` on, give decode_base64's
// bytes, on every short input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cpu_features.h"
#include "support/test_support.h"
#include "transform/transfer/base64.h"
#include "transform/transfer/base64_paths.h"
#include "transform/transfer/quoted_printable.h"
#include "transform/charsets/utf8_to_cp932.h"

namespace ngscreen::testing {
namespace {

using whole_groups_fn = transform_result (*)(byte_view, byte*);

struct named_path {
    const char* name;
    whole_groups_fn fn;
};

std::vector<named_path> whole_groups_paths() {
    std::vector<named_path> p = {{"chosen", decode_base64_whole_groups}, {"plain", decode_base64_whole_groups_plain}};
#if NGSCREEN_HAVE_SSE2
    p.push_back({"sse2", decode_base64_whole_groups_sse2});
#endif
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) p.push_back({"avx2", decode_base64_whole_groups_avx2});
#endif
    return p;
}

const char* stop_name(transform_stop s) {
    switch (s) {
    case transform_stop::end: return "end";
    case transform_stop::terminator: return "terminator";
    case transform_stop::open_group: return "open_group";
    case transform_stop::cut_escape: return "cut_escape";
    case transform_stop::error: return "error";
    case transform_stop::unmapped: return "unmapped";
    case transform_stop::unclosed: return "unclosed";
    }
    return "?";
}

struct ran {
    std::string out;
    transform_result r;
};

// In place, as the walk runs it, with a guard byte after the input.
ran run(whole_groups_fn fn, std::string_view in) {
    std::vector<byte> buf(in.begin(), in.end());
    buf.push_back(0xEE);
    ran x;
    x.r = fn(byte_view(buf.data(), in.size()), buf.data());
    EXPECT_EQ(buf[in.size()], 0xEE) << "wrote past the input";
    x.out.assign(reinterpret_cast<const char*>(buf.data()), x.r.written);
    return x;
}

std::string repeat(std::string_view s, int times) {
    std::string r;
    for (int k = 0; k < times; ++k) r += s;
    return r;
}

struct base64_row {
    const char* name;
    std::string in;
    std::string out;
    std::size_t used;
    transform_stop stop;
};

const base64_row base64_rows[] = {
    // main paths
    {"empty", "", "", 0, transform_stop::end},
    {"whole groups", "QUJD", "ABC", 4, transform_stop::end},
    {"pads are sextets", "QR==", std::string("A\x10\0", 3), 4, transform_stop::end},
    {"line end after a whole group", "QUJD\n", "ABC", 5, transform_stop::end},
    // an unfinished group: nothing of it written, `used` at its first character
    {"one character", "Q", "", 0, transform_stop::open_group},
    {"three characters after a group", "QUJDQUJ", "ABC", 4, transform_stop::open_group},
    {"line end before the open group", "QUJD\nQU", "ABC", 5, transform_stop::open_group},
    {"line end inside the open group", "QUJD\nQU\r\nJ", "ABC", 5, transform_stop::open_group},
    {"open group after skipped bytes", "QUJD-.-Q", "ABC", 7, transform_stop::open_group},
    // a zero byte
    {"zero byte after a group", std::string("QUJD\0QUJD", 9), "ABC", 4, transform_stop::terminator},
    {"zero byte inside a group", std::string("QUJDQU\0JD", 9), "ABC", 4, transform_stop::open_group},
    {"zero byte first", std::string("\0QUJD", 5), "", 0, transform_stop::terminator},
    // past the wide paths' blocks
    {"long line, two left", std::string(64, 'Q') + "QU", repeat("\x41\x04\x10", 16), 64, transform_stop::open_group},
};

TEST(Base64WholeGroups, RowsGiveTheirResult) {
    for (const base64_row& row : base64_rows) {
        for (const named_path& p : whole_groups_paths()) {
            SCOPED_TRACE(std::string(row.name) + ", " + p.name + " path, input " + escaped(row.in));
            const ran x = run(p.fn, row.in);
            EXPECT_EQ(hex(bytes_of(x.out)), hex(bytes_of(row.out)));
            EXPECT_EQ(x.r.used, row.used);
            EXPECT_STREQ(stop_name(x.r.stop), stop_name(row.stop));
        }
    }
}

// What decode_base64 gives, as bytes.
std::string full(std::string_view in) {
    std::vector<byte> out(in.size() + 4, 0xEE);
    const std::size_t n = decode_base64(bytes_of(in), out.data());
    return std::string(reinterpret_cast<const char*>(out.data()), n);
}

TEST(Base64WholeGroups, ResumingAtUsedGivesDecodeBase64) {
    // Every short input, alone and behind a block of table characters: the
    // whole groups' bytes and decode_base64 of the rest from `used` on are
    // decode_base64's bytes; the output never passes `used`; a zero byte is
    // where the result says.
    const std::string line(40, 'Q');
    for_every_string(std::string("QA=\n \0", 6), 6, [&](const std::string& s) {
        for (const std::string& in : {s, line + s}) {
            for (const named_path& p : whole_groups_paths()) {
                const ran x = run(p.fn, in);
                SCOPED_TRACE(std::string(p.name) + " path, input " + escaped(in));
                ASSERT_LE(x.r.written, x.r.used);
                const std::string expected = full(in);
                if (x.r.stop == transform_stop::terminator) {
                    ASSERT_EQ(in[x.r.used], '\0');
                    ASSERT_EQ(hex(bytes_of(x.out)), hex(bytes_of(expected)));
                } else if (x.r.stop == transform_stop::open_group) {
                    ASSERT_NE(full(in.substr(x.r.used)).size(), 0u);
                    ASSERT_EQ(hex(bytes_of(x.out + full(in.substr(x.r.used)))), hex(bytes_of(expected)));
                } else {
                    ASSERT_EQ(x.r.stop, transform_stop::end);
                    ASSERT_EQ(x.r.used, in.size());
                    ASSERT_EQ(hex(bytes_of(x.out)), hex(bytes_of(expected)));
                }
            }
        }
    });
}

struct qp_row {
    const char* name;
    std::string in;
    std::string out;
    std::size_t used;
    transform_stop stop;
};

const qp_row qp_rows[] = {
    {"empty", "", "", 0, transform_stop::end},
    {"escapes and a soft break", "=41=\nB", "AB", 6, transform_stop::end},
    {"equals at the end", "a=", std::string("a\0", 2), 2, transform_stop::cut_escape},
    {"one character after the last equals", "a=4", "a\x04", 3, transform_stop::cut_escape},
    {"zero byte", std::string("=41\0=42", 7), "A", 3, transform_stop::terminator},
    {"zero byte cuts an escape", std::string("a=4\0", 4), "a\x04", 3, transform_stop::cut_escape},
};

TEST(QuotedPrintableResult, RowsGiveTheirResult) {
    for (const qp_row& row : qp_rows) {
        SCOPED_TRACE(std::string(row.name) + ", input " + escaped(row.in));
        std::vector<byte> out(row.in.size() + 1, 0xEE);
        const transform_result r = decode_quoted_printable_result(bytes_of(row.in), out.data());
        EXPECT_EQ(hex(byte_view(out.data(), r.written)), hex(bytes_of(row.out)));
        EXPECT_EQ(r.used, row.used);
        EXPECT_STREQ(stop_name(r.stop), stop_name(row.stop));
    }
}

struct exact_row {
    const char* name;
    std::string in;
    std::string out;
    std::size_t used;
    transform_stop stop;
};

const exact_row exact_rows[] = {
    // whole
    {"empty", "", "", 0, transform_stop::end},
    {"ascii and kana", "a\xe3\x81\x82", "a\x82\xa0", 4, transform_stop::end},
    {"wave dash as ISO-2022-JP mail has it", "\xe3\x80\x9c", "\x81\x60", 3, transform_stop::end},
    // not UTF-8: `used` at the bad byte
    {"lone continuation", "ab\x80", "ab", 2, transform_stop::error},
    {"overlong", "a\xc0\xaf", "a", 1, transform_stop::error},
    {"surrogate", "\xed\xa0\x80", "", 0, transform_stop::error},
    {"cut at the end", "a\xe3\x81", "a", 1, transform_stop::error},
    // no CP932 code: `used` at the character
    {"emoji", "a\xf0\x9f\x98\x80" "b", "a", 1, transform_stop::unmapped},
    {"zero byte", std::string("a\0b", 3), "a", 1, transform_stop::unmapped},
    {"mathematical letter, no fold here", "\xf0\x9d\x90\xaf", "", 0, transform_stop::unmapped},
};

TEST(Utf8Exact, RowsGiveTheirResult) {
    for (const exact_row& row : exact_rows) {
        SCOPED_TRACE(std::string(row.name) + ", input " + escaped(row.in));
        std::vector<byte> buf(row.in.begin(), row.in.end());
        const transform_result r = convert_utf8_to_cp932_exact(byte_view(buf.data(), buf.size()), buf.data());
        EXPECT_EQ(hex(byte_view(buf.data(), r.written)), hex(bytes_of(row.out)));
        EXPECT_EQ(r.used, row.used);
        EXPECT_STREQ(stop_name(r.stop), stop_name(row.stop));
    }
}

TEST(Utf8Exact, ReadsWhatTheConverterReads) {
    // Where the exact conversion goes through, the text is what
    // convert_utf8_to_cp932 gives (no character there is folded, dropped or
    // reversed); every short input over leads, edges and continuations.
    for_every_string(std::string("\xe3\xed\xe0\xf0\xf4\x90\x81\xbf\xc3\xc2" "a", 11), 4, [](const std::string& s) {
        std::vector<byte> a(s.begin(), s.end()), b(s.begin(), s.end());
        const transform_result r = convert_utf8_to_cp932_exact(byte_view(a.data(), a.size()), a.data());
        bool seen = false;
        const std::size_t n = convert_utf8_to_cp932(byte_view(b.data(), b.size()), b.data(), seen);
        if (r.stop == transform_stop::end) {
            ASSERT_EQ(hex(byte_view(a.data(), r.written)), hex(byte_view(b.data(), n))) << escaped(s);
        } else {
            // The stop is where read_utf8_char finds no character, or one
            // with no code; every character before it was read whole.
            const utf8_char c = read_utf8_char(bytes_of(s).subspan(r.used));
            ASSERT_EQ(c.length == 0, r.stop == transform_stop::error) << escaped(s);
        }
    });
}

}  // namespace
}  // namespace ngscreen::testing
