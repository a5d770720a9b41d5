// list_canonical.h — a word of the list in the canonical form full-MIME
// mode searches (transform/canonical/canonical_form.h), for `show`. What that
// form does to a list (same-canonical, space-between) is said by the one
// list check (inspect/list_check.h).
// In: a word's CP932 bytes. Out: its canonical form, never longer.
// Cost: one pass over the word.
#pragma once

#include <vector>

#include "base/byte_span.h"

namespace ngscreen::list {

// The canonical form of one word.
std::vector<byte> canonical_word(byte_view word);

}  // namespace ngscreen::list
