// canonical_form.h (reference) — the plain reference of canonicalize_cp932
// (src/transform/canonical/canonical_form.h): the text split into characters first,
// then each rule applied over that list with a fresh look at its
// neighbours, into a new text. It reads the same generated spellings (its
// own copy of the data) but none of the core's loops, so the core's fast
// loop, its in-place writing and its remembered look-ahead runs are
// checked against it. For tests and fuzz targets only.
#pragma once

#include <vector>

#include "base/byte_span.h"

namespace ngscreen::reference {

std::vector<byte> reference_canonical_form(byte_view text);

}  // namespace ngscreen::reference
