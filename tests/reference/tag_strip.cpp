// tag_strip.cpp — a byte at a time with one flag.
#include "reference/tag_strip.h"

#include "reference/plain_text.h"

namespace ngscreen::reference {

std::string reference_strip_tags(std::string_view in) {
    std::string out;
    bool inside = false;
    for (char c : up_to_zero(in)) {
        if (!inside) {
            if (c == '<') inside = true;
            else out += c;
        } else if (c == '>') {
            inside = false;
        }
    }
    return out;
}

}  // namespace ngscreen::reference
