// canonical_form_fuzz.cc — the canonical form (canonical_form.h) against
// its plain reference: the same bytes for any input, never longer than the
// input. Inputs are
// capped at 64 KB: the rules look at one neighbour or one run, so longer
// inputs find nothing shorter ones do not.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "reference/canonical_form.h"
#include "transform/canonical/canonical_form.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (64u << 10)) return 0;
    std::vector<byte> text(data, data + size);
    text.resize(canonicalize_cp932(text));
    FUZZ_CHECK(text.size() <= size, "the canonical form is longer than its input");
    const std::vector<byte> expected = reference::reference_canonical_form(byte_view(data, size));
    FUZZ_CHECK(text == expected, "the canonical form differs from the reference");
    return 0;
}
