// char_refs_fuzz.cc — character references: bounds and in place (the
// shortest reference is three bytes, a character at most two); text without
// "&" comes out unchanged.
#include <cstring>

#include "converter_check.h"
#include "transform/html/char_refs.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::converted c = fuzz::check_converter(data, size, decode_char_refs);
    const byte_view text = cut_at_zero(byte_view(data, size));
    if (!text.empty() && !std::memchr(text.data(), '&', text.size()))
        FUZZ_CHECK(c.text == as_chars(text) && !c.seen, "text without references changed");
    return 0;
}
