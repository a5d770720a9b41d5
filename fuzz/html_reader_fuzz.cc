// html_reader_fuzz.cc — full-MIME mode's HTML reader (html_reader.h) on any
// bytes: it never fails, writes no zero byte, and its text (both readings,
// with what ::before and ::after add, bounded by the body's size) is never
// more than four times the body.
#include "fuzz_check.h"
#include "transform/html/html_reader.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool japanese = false;
    const byte_view in = cut_at_zero(byte_view(data, size));
    const std::vector<byte> out = read_html_text(byte_view(data, size), japanese);
    FUZZ_CHECK(out.size() <= 4 * in.size() + 1, "text longer than four times the body");
    for (const byte b : out) FUZZ_CHECK(b != 0, "a zero byte in the text");
    return 0;
}
