// mime_transfer_fuzz.cc — the transfer decodings of full-MIME mode: bounds
// and in place for base64, quoted-printable and "Q", and each against its
// plain reference; base64 writes at most
// three bytes for every four characters of its table; text without "=" is
// unchanged by quoted-printable (and by "Q" but for "_").
#include <cstring>

#include "converter_check.h"
#include "reference/mime_transfer.h"
#include "transform/transfer/base64_alphabet.h"
#include "transform/transfer/mime_transfer.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string b64 = fuzz::check_stage(data, size, decode_base64_mime);
    fuzz::check_text_against_reference(b64, data, size, reference::reference_decode_base64_mime);
    const byte_view text = cut_at_zero(byte_view(data, size));
    std::size_t sextets = 0;
    for (const byte c : text) sextets += c != '=' && base64_values[c] >= 0;
    FUZZ_CHECK(b64.size() <= sextets * 3 / 4, "base64 wrote more than its characters hold");

    const std::string qp = fuzz::check_stage(data, size, decode_quoted_printable_mime);
    const std::string q = fuzz::check_stage(data, size, decode_q_encoding);
    fuzz::check_text_against_reference(qp, data, size, reference::reference_decode_quoted_printable_mime);
    fuzz::check_text_against_reference(q, data, size, reference::reference_decode_q_encoding);
    if (!text.empty() && !std::memchr(text.data(), '=', text.size())) {
        FUZZ_CHECK(qp == as_chars(text), "quoted-printable changed text without '='");
        std::string spaced(as_chars(text));
        for (char& ch : spaced)
            if (ch == '_') ch = ' ';
        FUZZ_CHECK(q == spaced, "Q changed text without '=' beyond '_'");
    }
    return 0;
}
