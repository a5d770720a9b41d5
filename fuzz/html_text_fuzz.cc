// html_text_fuzz.cc — HTML text: bounds and in place; text without "<" comes
// out unchanged; the output holds every ">" of the text outside markup, so
// it never has more ">" than the input. (A "<" can stand before a letter in
// the output: "<<b>x" shows as "<x" in a browser and here.)
#include <algorithm>
#include <cstring>

#include "converter_check.h"
#include "transform/html/html_text.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string out = fuzz::check_stage(data, size, strip_html);
    const byte_view text = cut_at_zero(byte_view(data, size));
    if (!text.empty() && !std::memchr(text.data(), '<', text.size()))
        FUZZ_CHECK(out == as_chars(text), "text without '<' changed");
    const auto gt_in = std::count(text.begin(), text.end(), byte{'>'});
    FUZZ_CHECK(std::count(out.begin(), out.end(), '>') <= gt_in, "more '>' out than in");
    return 0;
}
