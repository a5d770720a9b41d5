// part_header_fuzz.cc — the two-pass reading of a part's header fields
// against one search of the header for each text alone.
#include <cstdint>
#include <string>

#include "decode/part_header.h"
#include "fuzz_check.h"

// The whole input is one header: each mark that read_part_header returns must equal a plain
// substring search of the same bytes, and a mismatch either way aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ngscreen;
    const byte_view header(data, size);
    // as_text keeps every byte, zero bytes included, so the reader is held to matches that stand
    // past a zero byte too.
    const std::string text = fuzz::as_text(header);
    const auto has = [&](const char* t) { return text.find(t) != std::string::npos; };
    const part_header_marks m = read_part_header(header);
    FUZZ_CHECK(m.content_type == has("Content-Type:"), "Content-Type:");
    // Searches are case-sensitive with exactly one space after the colon: "Content-Type:text/html"
    // sets content_type but not text_html.
    FUZZ_CHECK(m.text_html == has("Content-Type: text/html"), "text/html");
    FUZZ_CHECK(m.text_plain == has("Content-Type: text/plain"), "text/plain");
    FUZZ_CHECK(m.multipart_alternative == has("Content-Type: multipart/alternative"), "multipart/alternative");
    FUZZ_CHECK(m.multipart_related == has("Content-Type: multipart/related"), "multipart/related");
    FUZZ_CHECK(m.multipart_mixed == has("Content-Type: multipart/mixed"), "multipart/mixed");
    FUZZ_CHECK(m.base64 == has("Content-Transfer-Encoding: base64"), "base64");
    FUZZ_CHECK(m.quoted_printable == has("Content-Transfer-Encoding: quoted-printable"), "quoted-printable");
    // Only these four spellings count; "charset=Iso-2022-jp" must leave charset_jis false.
    FUZZ_CHECK(m.charset_jis == (has("charset=\"iso-2022-jp\"") || has("charset=\"ISO-2022-JP\"") ||
                                 has("charset=iso-2022-jp") || has("charset=ISO-2022-JP")),
               "charset");
    return 0;
}
