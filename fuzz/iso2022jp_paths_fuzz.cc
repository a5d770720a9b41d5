// iso2022jp_paths_fuzz.cc — the ISO-2022-JP converter's wide path against its
// plain path, on the fuzz bytes as they are and behind ESC $ B, so that the
// wide path meets long runs of pairs with the fuzz bytes' escapes, line ends
// and zero bytes among them; that text also against the plain reference.
#include "full_mime_paths_check.h"
#include "reference/iso2022jp_to_cp932.h"
#include "transform/charsets/iso2022jp_to_cp932_paths.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if NGSCREEN_HAVE_AVX2
    if (!simd::machine_runs_avx2()) return 0;
    fuzz::check_paths_agree(data, size, convert_iso2022jp_to_cp932_plain, convert_iso2022jp_to_cp932_avx2);
    std::vector<std::uint8_t> designated = {0x1B, '$', 'B'};
    designated.insert(designated.end(), data, data + size);
    fuzz::check_against_reference(fuzz::check_paths_agree(designated.data(), designated.size(),
                                                          convert_iso2022jp_to_cp932_plain,
                                                          convert_iso2022jp_to_cp932_avx2),
                                  designated.data(), designated.size(), reference::reference_iso2022jp_to_cp932);
#else
    (void)data;
    (void)size;
#endif
    return 0;
}
