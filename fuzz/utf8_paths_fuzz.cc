// utf8_paths_fuzz.cc — the UTF-8 converter's wide path against its plain
// path, on the fuzz bytes as they are and on their bytes taken as BMP
// characters two at a time and written as UTF-8 (mostly three-byte
// sequences, as Japanese text is), with the odd byte left as it is.
#include "full_mime_paths_check.h"
#include "reference/utf8_to_cp932.h"
#include "transform/charsets/utf8_to_cp932_paths.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if NGSCREEN_HAVE_AVX2
    if (!simd::machine_runs_avx2()) return 0;
    fuzz::check_against_reference(
        fuzz::check_paths_agree(data, size, convert_utf8_to_cp932_plain, convert_utf8_to_cp932_avx2), data, size,
        reference::reference_utf8_to_cp932);
    std::vector<std::uint8_t> utf8;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const unsigned c = static_cast<unsigned>(data[i] << 8 | data[i + 1]);
        if (c < 0x800) {
            utf8.push_back(static_cast<std::uint8_t>(c & 0xFF));  // ASCII, bad bytes, zero bytes
            continue;
        }
        utf8.push_back(static_cast<std::uint8_t>(0xE0 | c >> 12));
        utf8.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)));
        utf8.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
    if (size % 2) utf8.push_back(data[size - 1]);
    fuzz::check_against_reference(
        fuzz::check_paths_agree(utf8.data(), utf8.size(), convert_utf8_to_cp932_plain, convert_utf8_to_cp932_avx2),
        utf8.data(), utf8.size(), reference::reference_utf8_to_cp932);
#else
    (void)data;
    (void)size;
#endif
    return 0;
}
