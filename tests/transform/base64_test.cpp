// Tests src/transform/transfer/base64.cpp: decoding tables (groups, pads, leftover
// bits, skipped bytes), in-place decoding, and every split of the input.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "transform/transfer/base64.h"

namespace ngscreen {
namespace {

using testing::escaped;

// The decoder's result as the walk keeps it: up to the first zero byte.
std::string decode(std::string_view in) {
    std::vector<byte> out(in.size() + 4, 0xEE);  // a stray write shows as 0xEE
    const std::size_t n = decode_base64(bytes_of(in), out.data());
    return std::string(as_chars(cut_at_zero(byte_view(out.data(), n))));
}

std::string decode_all(std::string_view in) {
    std::vector<byte> out(in.size() + 4, 0xEE);
    const std::size_t n = decode_base64(bytes_of(in), out.data());
    return std::string(as_chars(byte_view(out.data(), n)));
}

struct row {
    const char* name;
    std::string in, kept;
};

TEST(Base64, DecodesTable) {
    const row rows[] = {
        // whole and padded groups
        {"one byte", "QQ==", "A"},
        {"two bytes", "QUI=", "AB"},
        {"three bytes", "QUJD", "ABC"},
        {"empty", "", ""},
        // bytes outside the table are skipped, group state kept
        {"split lines", "QU\nJD", "ABC"},
        {"crlf and spaces", "Q U\r\nJ D", "ABC"},
        {"every byte between", "Q\x01U*J\xFF" "D", "ABC"},
        // a pad group yields zero bytes, which end the body
        {"text after a pad", "QQ==QUJD", "A"},
        // leftover bits of an incomplete group stay
        {"non-canonical last group", "QR==", "A\x10"},
        {"lone last character", "Q", "\x40"},
        {"two characters", "QU", "A\x40"},
        // plain text after the data is decoded as base64 too
        {"signature", "QUJD\n-- \nBob\n", "ABC\x06\x86\xC0"},
        // a zero byte ends the input
        {"zero byte ends input", std::string("QUJD\0QUJD", 9), "ABC"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + escaped(r.in));
        EXPECT_EQ(escaped(decode(r.in)), escaped(r.kept));
    }
}

TEST(Base64, IncompleteGroupsWriteTheBytesTheyBegan) {
    EXPECT_EQ(escaped(decode_all("QR==")), escaped(std::string("A\x10\0", 3)));
    EXPECT_EQ(escaped(decode_all("QUI")), escaped(std::string("AB\x00", 3)));
    EXPECT_EQ(escaped(decode_all("QUJDQ")), escaped("ABC\x40"));
}

TEST(Base64, DecodesInPlace) {
    const std::string text = "SGVs\nbG8s\r\nIHdv cmxk IQ==";
    std::vector<byte> buf(text.begin(), text.end());
    const std::size_t n = decode_base64(buf, buf.data());
    EXPECT_EQ(escaped(cut_at_zero(byte_view(buf.data(), n))), "Hello, world!");
}

TEST(Base64, AgreesWithAnEncoderOnEveryLength) {
    std::string data;
    for (int i = 0; i < 300; ++i) data += char((i * 37 + 11) % 255 + 1);  // no zero byte
    for (std::size_t len = 0; len <= data.size(); ++len) {
        const std::string src = data.substr(0, len);
        SCOPED_TRACE(len);
        EXPECT_EQ(decode(testing::base64_encode(src)), src);
    }
}

}  // namespace
}  // namespace ngscreen
