// mime_header_fuzz.cc — full-MIME mode's Content-Type and
// Content-Transfer-Encoding readers (decode/mime_header.h, the value read
// in place and its parameters without a vector) against their plain
// reference (reference/mime_header.h): the whole input as one value, and
// the rest of each of its lines after the line's first ":" (so that the
// seed messages' own fields are read as fields are).
#include <string>
#include <string_view>

#include "decode/mime_header.h"
#include "fuzz_check.h"
#include "reference/mime_header.h"

using namespace ngscreen;

namespace {

bool same(const content_type& a, const content_type& b) {
    return a.type == b.type && a.subtype == b.subtype && a.charset == b.charset && a.boundary == b.boundary &&
           a.flowed == b.flowed && a.delsp == b.delsp;
}

void check(std::string_view value) {
    FUZZ_CHECK(same(parse_content_type(value), reference::reference_parse_content_type(value)),
               "content type differs from the reference");
    FUZZ_CHECK(parse_transfer_encoding(value) == reference::reference_parse_transfer_encoding(value),
               "transfer encoding differs from the reference");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Field values are short; 64 KB keeps the reference's copies of a long
    // seed message from slowing the search down.
    if (size > 65536) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text);
    std::size_t line = 0;
    while (line < text.size()) {
        std::size_t eol = text.find('\n', line);
        if (eol == std::string_view::npos) eol = text.size();
        const std::string_view l = text.substr(line, eol - line);
        if (const std::size_t colon = l.find(':'); colon != std::string_view::npos) check(l.substr(colon + 1));
        line = eol + 1;
    }
    return 0;
}
