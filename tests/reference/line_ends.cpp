// line_ends.cpp — each byte looked at with the one after it.
#include "reference/line_ends.h"

#include "reference/plain_text.h"

namespace ngscreen::reference {

std::string reference_drop_cr_before_lf(std::string_view message) {
    const std::string_view text = up_to_zero(message);
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) out += text[k];
    return out;
}

}  // namespace ngscreen::reference
