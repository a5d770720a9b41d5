// base64.cpp — the table searched with strchr, every sextet OR-ed into place.
#include "reference/base64.h"

#include <algorithm>
#include <cstring>

#include "reference/plain_text.h"

namespace ngscreen::reference {

// Decodes base64 the plainest way, for checking the core decoder against it.
// reference_decode_base64 cuts the input at its first zero byte, looks each byte up with
// reference_base64_value, skips bytes outside the table, and passes the sextets to
// reference_pack_sextets. Packing ORs each sextet's bits into a zero-filled buffer and keeps as
// many bytes as any sextet reached.
int reference_base64_value(unsigned char c) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    // strchr also matches the table's own terminating zero, so a zero byte has to be refused
    // before the search.
    if (c == 0) return -1;
    const char* at = std::strchr(table, c);
    if (!at) return -1;
    const int pos = static_cast<int>(at - table);
    // "=" sits at position 64 and counts as six zero bits, so it still fills its place in the
    // group.
    return pos == 64 ? 0 : pos;
}

std::string reference_pack_sextets(const std::vector<int>& sextets) {
    // Room for every whole group plus one partial group; e.g. 5 sextets give 1*3+3 = 6 bytes, of
    // which the fifth sextet reaches the fourth, so touched ends at 4.
    std::string area(sextets.size() / 4 * 3 + 3, '\0');
    std::size_t touched = 0;  // bytes that at least one sextet reached
    auto put = [&](std::size_t i, unsigned bits) {
        area[i] = static_cast<char>(static_cast<unsigned char>(area[i]) | (bits & 0xFF));
        touched = std::max(touched, i + 1);
    };
    std::size_t p = 0;
    for (std::size_t k = 0; k < sextets.size(); ++k) {
        const unsigned v = static_cast<unsigned>(sextets[k]);
        switch (k % 4) {
            case 0: put(p, v << 2); break;
            case 1: put(p, v >> 4); put(p + 1, (v & 15) << 4); break;
            case 2: put(p + 1, v >> 2); put(p + 2, (v & 3) << 6); break;
            // Only the fourth sextet of a group moves p on, so a trailing group of one to three
            // sextets writes into the three bytes after the last whole group.
            case 3: put(p + 2, v); p += 3; break;
        }
    }
    area.resize(touched);
    return area;
}

std::string reference_decode_base64(std::string_view in) {
    std::vector<int> sextets;
    for (char c : up_to_zero(in)) {
        const int v = reference_base64_value(static_cast<unsigned char>(c));
        if (v >= 0) sextets.push_back(v);
    }
    return reference_pack_sextets(sextets);
}

}  // namespace ngscreen::reference
