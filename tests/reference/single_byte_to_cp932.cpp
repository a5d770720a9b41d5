// single_byte_to_cp932.cpp (reference) — a byte a step.
#include "reference/single_byte_to_cp932.h"

#include "reference/cp932_tables.h"
#include "reference/plain_text.h"

namespace ngscreen::reference {

std::string reference_single_byte_to_cp932(std::string_view in, unsigned table) {
    std::string out;
    for (const char ch : up_to_zero(in)) {
        const auto c = static_cast<unsigned char>(ch);
        // Characters come from the chosen table; an entry of zero means the byte has no character,
        // and then the CP932 lookup is skipped.
        const char32_t u = reference_single_byte_unicode(table, c);
        const std::uint16_t code = u ? reference_cp932_from_unicode(u) : 0;
        // A byte is kept only when its CP932 code is one byte. A byte with no code, or with a
        // two-byte code, is dropped.
        if (code != 0 && code <= 0xFF) out += static_cast<char>(code);
    }
    return out;
}

}  // namespace ngscreen::reference
