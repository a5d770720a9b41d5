// body_pass_fuzz.cc — the first pass over a body: base64 decoded block by
// block, cut and sniffed (decode/body_pass.h), against the whole body
// decoded by the plain reference, cut at its first zero byte and searched
// whole; every path of sniff_text on pieces of the input; every path of
// find_either (base/byte_span.h) against a byte loop. The first input byte
// chooses the block size, so that blocks end at every place.
#include <cstring>
#include <string>

#include "base/byte_span_paths.h"
#include "decode/body_pass.h"
#include "decode/body_pass_paths.h"
#include "fuzz_check.h"
#include "reference/base64.h"

namespace {

using namespace ngscreen;

body_marks whole_marks(const std::string& text) {
    body_marks m;
    m.jis_escape = text.find("\x1b$B") != std::string::npos;
    m.html_tag = text.find("<html>") != std::string::npos || text.find("<Html>") != std::string::npos ||
                 text.find("<HTML>") != std::string::npos;
    for (const char c : text) m.high_byte = m.high_byte || static_cast<unsigned char>(c) >= 0x80;
    return m;
}

bool same(const body_marks& a, const body_marks& b) {
    return a.jis_escape == b.jis_escape && a.html_tag == b.html_tag && a.high_byte == b.high_byte;
}

void check_sniff_path(void (*sniff)(byte_view, std::size_t, body_marks&), const std::string& text, std::size_t step) {
    body_marks m;
    std::size_t from = 0;
    for (std::size_t cut = step; cut < text.size(); cut += step) {
        sniff(bytes_of(std::string_view(text).substr(0, cut)), from, m);
        from = cut;
    }
    sniff(bytes_of(text), from, m);
    FUZZ_CHECK(same(m, whole_marks(text)), "sniff_text in pieces differs from the whole-text searches");
}

void check_find_either(byte_view in) {
    std::size_t expected = npos;
    for (std::size_t i = 0; i < in.size(); ++i)
        if (in[i] == '\r' || in[i] == 0) {
            expected = i;
            break;
        }
    FUZZ_CHECK(find_either(in, '\r', 0) == expected, "find_either");
    FUZZ_CHECK(find_either_plain(in, '\r', 0) == expected, "find_either_plain");
#if NGSCREEN_HAVE_SSE2
    FUZZ_CHECK(find_either_sse2(in, '\r', 0) == expected, "find_either_sse2");
#endif
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) FUZZ_CHECK(find_either_avx2(in, '\r', 0) == expected, "find_either_avx2");
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    check_find_either(byte_view(data, size));
    const std::size_t block = 1 + data[0] % 97;
    // The body as the walk hands it over: up to its first zero byte.
    const std::string body = std::string(as_chars(cut_at_zero(byte_view(data + 1, size - 1))));

    std::string expected = reference::reference_decode_base64(body);
    expected = expected.substr(0, expected.find('\0'));
    // An area of exactly the body's size: a write past it is caught.
    fuzz::exact_area area(body.size());
    if (!body.empty()) std::memcpy(area.data(), body.data(), body.size());
    body_marks marks;
    const std::size_t n = decode_base64_text(std::span<byte>(area.data(), body.size()), &marks, block);
    FUZZ_CHECK(n <= body.size(), "decoded text longer than the body");
    FUZZ_CHECK(fuzz::as_text(byte_view(area.data(), n)) == expected, "decoded text differs from the whole decoding");
    FUZZ_CHECK(same(marks, whole_marks(expected)), "marks differ from the whole-text searches");

    check_sniff_path(sniff_text, expected, block);
    check_sniff_path(sniff_text_plain, expected, block);
#if NGSCREEN_HAVE_SSE2
    check_sniff_path(sniff_text_sse2, expected, block);
#endif
#if NGSCREEN_HAVE_AVX2
    if (simd::machine_runs_avx2()) check_sniff_path(sniff_text_avx2, expected, block);
#endif
    return 0;
}
