// list_canonical.cpp — the word through the canonical form once.
#include "list/list_canonical.h"

#include "transform/canonical/canonical_form.h"

namespace ngscreen::list {

std::vector<byte> canonical_word(byte_view word) {
    std::vector<byte> form(word.begin(), word.end());
    form.resize(canonicalize_cp932(form));
    return form;
}

}  // namespace ngscreen::list
