// mime_base64_paths_fuzz.cc — full-MIME base64's wide path against its plain
// path, on the fuzz bytes as they are and on the bytes mapped mostly into
// the base64 table (line ends, pads, spaces and zero bytes among them), so
// that whole blocks of table characters are common; those also against the
// plain reference.
#include "full_mime_paths_check.h"
#include "reference/mime_transfer.h"
#include "transform/transfer/mime_transfer_paths.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if NGSCREEN_HAVE_AVX2
    if (!simd::machine_runs_avx2()) return 0;
    const auto plain = [](byte_view in, byte* out, bool&) { return decode_base64_mime_plain(in, out); };
    const auto wide = [](byte_view in, byte* out, bool&) { return decode_base64_mime_avx2(in, out); };
    fuzz::check_paths_agree(data, size, plain, wide);

    static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr char other[] = {'=', '\n', '\r', ' ', '\0', '\x80', '-', '\t'};
    std::vector<std::uint8_t> mapped(size);
    for (std::size_t i = 0; i < size; ++i)
        mapped[i] = static_cast<std::uint8_t>(data[i] < 0xF0 ? table[data[i] % 64] : other[data[i] % 8]);
    fuzz::check_text_against_reference(fuzz::check_paths_agree(mapped.data(), size, plain, wide).text, mapped.data(),
                                       size, reference::reference_decode_base64_mime);
#else
    (void)data;
    (void)size;
#endif
    return 0;
}
