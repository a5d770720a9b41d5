// rfc2231_fuzz.cc — the RFC 2231 reader: any header text; the result never
// longer than the input, nothing written past it, and a text without "*="
// left as it is (nor one without "*0=").
#include <cstring>

#include "decode/rfc2231.h"
#include "fuzz_check.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<byte> text(data, data + size);
    bool seen = false;
    const std::size_t n = decode_rfc2231_values(text, seen);
    FUZZ_CHECK(n <= size, "longer than the input");
    if (find_bytes(byte_view(data, size), "*=") == npos && find_bytes(byte_view(data, size), "*0=") == npos)
        FUZZ_CHECK(n == size && (size == 0 || std::memcmp(text.data(), data, size) == 0), "changed without *=");
    return 0;
}
