// quoted_printable_fuzz.cc — the quoted-printable decoder against the plain
// one that reads each escape with the C library's own base-16 reading.
#include "reference/quoted_printable.h"
#include "transform/transfer/quoted_printable.h"
#include "transform_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reference is linear too: no cap needed beyond libFuzzer's own.
    ngscreen::fuzz::check_transform(data, size, ngscreen::decode_quoted_printable, [](const std::string& in) {
        return ngscreen::reference::reference_decode_quoted_printable(in);
    });
    return 0;
}
