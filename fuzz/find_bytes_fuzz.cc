// find_bytes_fuzz.cc — the exact search (first/last filter, memchr walk,
// Boyer-Moore past the candidate budget) and the one-pass search for a set
// of needles against std::search. The first input byte gives the needle's
// length, the needle follows, the rest is the text.
#include <algorithm>
#include <cstdint>

#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ngscreen;
    if (size == 0) return 0;
    const std::size_t m = std::min<std::size_t>(data[0], size - 1);
    const byte_view needle(data + 1, m);
    const byte_view hay(data + 1 + m, size - 1 - m);
    const auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
    const std::size_t expected = it == hay.end() && !needle.empty() ? npos : static_cast<std::size_t>(it - hay.begin());
    FUZZ_CHECK(find_bytes(hay, needle) == expected, "find_bytes differs from std::search");
    // Three needles of one frame (same length, first and last bytes), as
    // the sniffing of <html> spellings uses them.
    if (m >= 2) {
        const std::string a = fuzz::as_text(needle);
        std::string b = a, c = a;
        b[m / 2] = static_cast<char>(b[m / 2] ^ 0x20);
        c[m - 2] = static_cast<char>(c[m - 2] ^ 0x01);
        bool any = false;
        for (const std::string& n : {a, b, c}) any = any || fuzz::as_text(hay).find(n) != std::string::npos;
        FUZZ_CHECK(contains_any(hay, {a, b, c}) == any, "contains_any differs from one search each");
    }
    return 0;
}
