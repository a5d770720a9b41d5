// multipart_fuzz.cc — the delimiter scanner, the shared delimiter index (under
// both rules: full-MIME mode's against next_mime_delimiter), and
// the walk of multipart bodies
// with any boundary (hyphens, repeats, the empty one), against a plain
// position-by-position comparison (reference/multipart) and the reference
// walk (reference/walker).
// Input: the first byte gives the boundary's length (0 to 31) and the header
// form, the next bytes the boundary, the rest the body.
#include "decode/delimiter_index.h"
#include "decode/mime_delimiter.h"
#include "decode/multipart.h"
#include "decode/iso2022jp_walker.h"
#include "fuzz_check.h"
#include "reference/multipart.h"
#include "reference/iso2022jp_walker.h"

using namespace ngscreen;

namespace {

// Headers that reach the delimiter handling in different ways: a plain
// container, a container that is text itself (preamble and epilogue kept),
// a base64 container (cut after decoding) and a text part with a boundary.
const char* const header_forms[] = {
    "Content-Type: multipart/mixed; boundary=\"%\"\n\n",
    "Content-Type: text/plain\nContent-Type: multipart/alternative; boundary=\"%\"\n\n",
    "Content-Type: multipart/related; boundary=\"%\"\nContent-Transfer-Encoding: base64\n\n",
    "Content-Type: text/plain; charset=ISO-2022-JP; boundary=\"%\"\n\n",
};

std::string make_header(const char* form, const std::string& boundary) {
    std::string h = form;
    h.replace(h.find('%'), 1, boundary);
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The plain search below restarts at every position: quadratic, so the
    // input stays below 16 KB.
    if (size < 1 || size > 16 * 1024) return 0;
    const std::size_t boundary_size = std::min<std::size_t>(data[0] % 32, size - 1);
    const char* form = header_forms[(data[0] >> 5) % 4];
    std::string boundary(reinterpret_cast<const char*>(data + 1), boundary_size);
    const std::string body(reinterpret_cast<const char*>(data + 1 + boundary_size), size - 1 - boundary_size);

    // The scanner alone, from every position at which it may be asked.
    const delimiter_scanner scanner(bytes_of(boundary));
    const byte_view body_bytes = bytes_of(body);
    for (std::size_t from = 0; from <= body.size();) {
        const delimiter_hit hit = scanner.next(body_bytes, from);
        const delimiter_hit expected = reference::reference_next_delimiter(body, boundary, from);
        FUZZ_CHECK(hit.pos == expected.pos, "delimiter found at another position");
        if (hit.pos == npos) break;
        FUZZ_CHECK(hit.kind == expected.kind, "delimiter of the other kind");
        FUZZ_CHECK(hit.size == expected.size, "delimiter size");
        from = hit.pos + 1;
    }

    // The shared index, over the body and over the body less its first and
    // last bytes, from every position at which the walk may ask.
    const delimiter_index::key key = delimiter_index::key_of(bytes_of(boundary));
    delimiter_index index;
    if (key.servable && index.cover(body_bytes)) {
        const std::size_t cut = body.size() / 3;
        for (std::size_t a : {std::size_t{0}, cut}) {
            const byte_view inner = body_bytes.subspan(a, body.size() - a - cut / 2);
            const std::string inner_text(as_chars(inner));
            for (std::size_t from = 0; from <= inner.size(); ++from) {
                const delimiter_hit hit = index.next(inner, from, bytes_of(boundary), key);
                const delimiter_hit expected = reference::reference_next_delimiter(inner_text, boundary, from);
                FUZZ_CHECK(hit.pos == expected.pos, "index: delimiter found at another position");
                if (hit.pos == npos) break;
                FUZZ_CHECK(hit.kind == expected.kind, "index: delimiter of the other kind");
                FUZZ_CHECK(hit.size == expected.size, "index: delimiter size");
                from = hit.pos;
            }
        }
    }

    // The index under line-start rules (full-MIME mode) against
    // next_mime_delimiter, from every line start of the body.
    const delimiter_index::key line_key = delimiter_index::key_of(bytes_of(boundary), delimiter_rules::line_start);
    delimiter_index line_index(delimiter_rules::line_start);
    if (line_key.servable && line_index.cover(body_bytes)) {
        FUZZ_CHECK(line_index.serves(body_bytes), "line-start index: the whole region not served");
        for (std::size_t from = 0; from <= body.size();) {
            const delimiter_hit hit = line_index.next(body_bytes, from, bytes_of(boundary), line_key);
            const delimiter_hit expected = next_mime_delimiter(body_bytes, bytes_of(boundary), from);
            FUZZ_CHECK(hit.pos == expected.pos, "line-start index: delimiter found at another position");
            FUZZ_CHECK(hit.pos == npos || (hit.kind == expected.kind && hit.size == expected.size),
                       "line-start index: delimiter of another kind or size");
            const std::size_t lf = body.find('\n', from);
            if (lf == std::string::npos) break;
            from = lf + 1;
        }
    }

    // The whole walk of a container with this boundary. A boundary holding a
    // quote or a line end is read differently from the header, which both
    // walks must agree on as well.
    const std::string message = make_header(form, boundary) + body;
    std::vector<byte> part(message.begin(), message.end());
    std::vector<byte> out;
    walk_context ctx{.out = out};
    const std::size_t count = walk_iso2022jp_part(ctx, part, true);
    FUZZ_CHECK(count == out.size(), "walk result differs from the bytes appended");
    FUZZ_CHECK(out.size() <= cut_at_zero(bytes_of(message)).size(), "screening text longer than the message");

    const reference::reference_walked expected = reference::reference_walk_message(message);
    FUZZ_CHECK(fuzz::as_text(out) == expected.text, "walk differs from the reference");
    FUZZ_CHECK(ctx.japanese_seen == expected.japanese_seen, "japanese_seen differs from the reference");
    return 0;
}
