// unicode_fold.cpp — the fold's bytes from the generated table; a lead byte
// among them marks Japanese text.
#include "transform/charsets/unicode_fold.h"

#include "base/sjis_lead.h"
#include "transform/canonical/canonical_tables.h"

namespace ngscreen {

std::size_t put_unicode_fold(char32_t c, std::uint8_t* out, bool& japanese_seen) {
    const canonical_data::unicode_fold* f = canonical_data::find_unicode_fold(c);
    if (!f) return 0;
    for (std::size_t k = 0; k < f->size; ++k) {
        const std::uint8_t b = f->bytes[k];
        if (is_sjis_lead(b)) japanese_seen = true;
        out[k] = b;
    }
    return f->size;
}

}  // namespace ngscreen
