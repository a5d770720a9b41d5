// Tests src/transform/transfer/line_ends.cpp: which carriage returns go (only those
// right before a line feed, judged on the original bytes), the zero byte
// that ends the text, and every short text over the bytes that matter
// against a plain byte-at-a-time loop.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "transform/transfer/line_ends.h"

namespace ngscreen {
namespace {

using testing::escaped;

// The text after the change, as the walk reads it: the kept bytes up to
// their first zero byte.
std::string dropped(std::string message) {
    std::vector<byte> bytes = testing::to_bytes(message);
    const std::size_t kept = drop_cr_before_lf(bytes);
    EXPECT_LE(kept, bytes.size());
    return std::string(as_chars(cut_at_zero(byte_view(bytes).first(kept))));
}

// The same through cut_text_and_drop_cr, whose result is the text itself:
// it must hold no zero byte.
std::string cut_and_dropped(std::string message) {
    std::vector<byte> bytes = testing::to_bytes(message);
    const std::size_t kept = cut_text_and_drop_cr(bytes);
    EXPECT_LE(kept, bytes.size());
    const byte_view text = byte_view(bytes).first(kept);
    EXPECT_EQ(cut_at_zero(text).size(), text.size()) << "a zero byte left in the text";
    return std::string(as_chars(text));
}

// One byte at a time over the original text.
std::string plain_drop(const std::string& message) {
    const std::string text = message.substr(0, message.find('\0'));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

struct row {
    const char* name;
    std::string message, text;
};

TEST(LineEnds, Table) {
    using namespace std::string_literals;
    const row rows[] = {
        {"empty", "", ""},
        {"no carriage return", "a\nb\n", "a\nb\n"},
        {"crlf lines", "a\r\nb\r\n\r\nc\r\n", "a\nb\n\nc\n"},
        {"mixed line ends", "a\r\nb\nc\r\n", "a\nb\nc\n"},
        {"lone carriage return stays", "a\rb\n", "a\rb\n"},
        {"two carriage returns: one goes", "a\r\r\nb", "a\r\nb"},
        {"three carriage returns: one goes", "\r\r\r\n", "\r\r\n"},
        {"carriage return last", "a\r", "a\r"},
        {"line feed first", "\na\r\n", "\na\n"},
        {"crlf at the very start", "\r\nx", "\nx"},
        {"only crlf", "\r\n", "\n"},
        // the text ends at the first zero byte
        {"zero byte before the first carriage return", "a\0b\r\n"s, "a"},
        {"zero byte between carriage return and line feed", "a\r\0\n"s, "a\r"},
        {"zero byte after crlf", "a\r\nb\0c\r\n"s, "a\nb"},
        {"zero byte first", "\0\r\n"s, ""},
        {"carriage return first, zero byte later", "a\r\nbc\0\r\nd"s, "a\nbc"},
        {"zero byte first, carriage return later", "ab\0c\r\n"s, "ab"},
        {"zero byte right after a lone carriage return", "a\r\0"s, "a\r"},
        {"carriage returns only after a zero byte, far on", "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\0\r\n"s,
         "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.message));
        EXPECT_EQ(escaped(dropped(r.message)), escaped(r.text));
        EXPECT_EQ(escaped(cut_and_dropped(r.message)), escaped(r.text));
        EXPECT_EQ(escaped(plain_drop(r.message)), escaped(r.text));
    }
}

TEST(LineEnds, WithoutCarriageReturnNothingMoves) {
    std::vector<byte> bytes = testing::to_bytes(std::string("a\nb\0c\r\n", 7));
    const std::vector<byte> before = bytes;
    // The "\r" behind the zero byte is not text: nothing changes.
    EXPECT_EQ(drop_cr_before_lf(bytes), bytes.size());
    EXPECT_EQ(bytes, before);
    std::vector<byte> plain = testing::to_bytes("plain\ntext\n");
    EXPECT_EQ(drop_cr_before_lf(plain), plain.size());
}

TEST(LineEnds, EveryShortTextAgreesWithThePlainLoop) {
    // Every text of up to 8 bytes over CR, LF, a letter and a zero byte.
    const char alphabet[] = {'\r', '\n', 'a', '\0'};
    for (std::size_t length = 0; length <= 8; ++length) {
        std::size_t count = 1;
        for (std::size_t i = 0; i < length; ++i) count *= 4;
        for (std::size_t n = 0; n < count; ++n) {
            std::string message;
            for (std::size_t i = 0, k = n; i < length; ++i, k /= 4) message += alphabet[k % 4];
            SCOPED_TRACE(escaped(message));
            ASSERT_EQ(escaped(dropped(message)), escaped(plain_drop(message)));
            ASSERT_EQ(escaped(cut_and_dropped(message)), escaped(plain_drop(message)));
        }
    }
}

}  // namespace
}  // namespace ngscreen
