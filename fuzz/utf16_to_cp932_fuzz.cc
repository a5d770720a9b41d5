// utf16_to_cp932_fuzz.cc — the UTF-16 converter (the first byte picks the
// order without a mark): it reads the whole input, zero bytes included;
// never longer than the input, nothing written past that length, in place
// the same as into a separate area, no zero byte out, and japanese_seen set
// exactly when a two-byte code was written; and the same as its plain
// reference.
#include <cstring>

#include "converter_check.h"
#include "reference/utf16_to_cp932.h"
#include "transform/charsets/utf16_to_cp932.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool big = data[0] & 1;
    const byte_view in(data + 1, size - 1);
    fuzz::exact_area separate(in.size());
    bool seen = false;
    const std::size_t n = convert_utf16_to_cp932(in, separate.data(), big, seen);
    FUZZ_CHECK(n <= in.size(), "output longer than input");
    std::vector<byte> copy(in.begin(), in.end());
    copy.push_back(0);
    bool seen_in_place = false;
    const std::size_t m = convert_utf16_to_cp932(byte_view(copy.data(), in.size()), copy.data(), big, seen_in_place);
    FUZZ_CHECK(m == n && std::memcmp(copy.data(), separate.data(), n) == 0, "in place differs");
    FUZZ_CHECK(seen_in_place == seen, "in-place japanese_seen differs");
    const std::string text = fuzz::as_text(byte_view(separate.data(), n));
    FUZZ_CHECK(text.find('\0') == std::string::npos, "zero byte written");
    bool two_byte = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) two_byte = true, ++i;
    }
    FUZZ_CHECK(two_byte == seen, "japanese_seen differs from what was written");
    fuzz::check_against_reference({text, seen}, data + 1, size - 1,
                                  [&](std::string_view bytes) { return reference::reference_utf16_to_cp932(bytes, big); });
    return 0;
}
