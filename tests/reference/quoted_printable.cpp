// quoted_printable.cpp — one byte at a time; strtol on a copy of the escape.
#include "reference/quoted_printable.h"

#include <cstdlib>

#include "reference/plain_text.h"

namespace ngscreen::reference {

std::string reference_decode_quoted_printable(std::string_view in_raw) {
    const std::string_view in = up_to_zero(in_raw);
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        if (in[i] != '=') {
            // Each byte that is not "=" is copied unchanged; zero bytes never reach here, because
            // up_to_zero has already cut the input.
            out += in[i++];
            continue;
        }
        // Only "=" directly before a line feed is a soft break. "=\r\n" goes to the escape branch
        // below like any other escape.
        if (i + 1 < in.size() && in[i + 1] == '\n') {
            i += 2;
            continue;
        }
        // The third slot stays zero, so strtol sees a terminated string of at most two characters.
        // strtol stops at the first character that is not a hex digit, so "=4z" gives 0x04 and
        // "=zz" gives 0.
        char chars[3] = {0, 0, 0};
        std::size_t take = 0;
        while (take < 2 && i + 1 + take < in.size()) {
            chars[take] = in[i + 1 + take];
            ++take;
        }
        // The mask keeps one byte even when strtol reads a sign: "=-1" reads as -1 and is written
        // as 0xFF.
        out += static_cast<char>(std::strtol(chars, nullptr, 16) & 0xFF);
        i += 1 + take;
        // Fewer than two characters means the input ran out after the "=", so decoding ends here.
        if (take < 2) break;
    }
    return out;
}

}  // namespace ngscreen::reference
