// single_byte_to_cp932_fuzz.cc — the single-byte converters (the first byte
// picks the encoding): bounds, in place and the plain reference; bytes below 0x80 come out
// in order, every byte written is one byte of CP932, and japanese_seen is
// never set.
#include "converter_check.h"
#include "reference/single_byte_to_cp932.h"
#include "transform/charsets/single_byte_to_cp932.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned table = data[0] % 32;  // past the last table: the first is used
    const fuzz::converted c = fuzz::check_converter(
        data + 1, size - 1, [&](byte_view in, byte* out, bool&) { return convert_single_byte_to_cp932(in, out, table); });
    fuzz::check_text_against_reference(c.text, data + 1, size - 1, [&](std::string_view in) {
        return reference::reference_single_byte_to_cp932(in, table);
    });
    std::string ascii;
    for (std::size_t i = 1; i < size && data[i] != 0; ++i)
        if (data[i] < 0x80) ascii += static_cast<char>(data[i]);
    // Every ASCII byte in order; the yen sign and overline add 0x5C and 0x7E.
    std::size_t k = 0;
    for (const char ch : c.text)
        if (k < ascii.size() && ch == ascii[k]) ++k;
    FUZZ_CHECK(k == ascii.size(), "ASCII changed");
    for (const char ch : c.text) {
        const auto b = static_cast<unsigned char>(ch);
        FUZZ_CHECK(b < 0x80 || (b >= 0xA1 && b <= 0xDF), "a byte that is no one-byte CP932 character");
    }
    return 0;
}
