// mime_transfer.cpp (reference) — the sextets of the open group kept in a
// list; quoted-printable by looking at what follows each "=".
#include "reference/mime_transfer.h"

#include <vector>

#include "reference/plain_text.h"

namespace ngscreen::reference {

namespace {

// The base64 alphabet's value, or -1 for any other byte; the decoder deals with "=" before it
// asks.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Shared by quoted-printable and the Q encoding; underscore_is_space alone tells them apart.
std::string decode_qp(std::string_view in, bool underscore_is_space) {
    const std::string_view s = up_to_zero(in);
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c != '=') {
            out += underscore_is_space && c == '_' ? ' ' : c;
            ++i;
            continue;
        }
        // Both digits must be present and either letter case is accepted, e.g. "=c3" gives 0xC3;
        // "=4" at the end falls through and is copied.
        if (i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 3;
            continue;
        }
        // Spaces and tabs after "=" are passed over to look for a line end, so "= \t\nx" gives
        // "x".
        std::size_t k = i + 1;
        while (k < s.size() && (s[k] == ' ' || s[k] == '\t')) ++k;
        const std::string_view after = s.substr(k);
        if (after.substr(0, 1) == "\n") {
            i = k + 1;
            continue;
        }
        if (after.substr(0, 2) == "\r\n") {
            i = k + 2;
            continue;
        }
        // An "=" that starts neither form is kept and the byte after it is read afresh, so "=G1"
        // stays "=G1".
        out += '=';
        ++i;
    }
    return out;
}

}  // namespace

std::string reference_decode_base64_mime(std::string_view in) {
    std::string out;
    std::vector<int> group;
    // Turns the open group into bytes and empties it; it runs on four sextets, on "=", and at the
    // end.
    const auto close = [&] {
        // The bits of the sextets, eight at a time, as far as whole bytes go.
        unsigned bits = 0, count = 0;
        for (const int v : group) {
            bits = bits << 6 | static_cast<unsigned>(v);
            count += 6;
            // Example: two sextets of "QQ", 16 each, make 12 bits; one byte 0x41 is written and
            // the last four bits are let go, while a single sextet writes nothing.
            if (count >= 8) {
                out += static_cast<char>(bits >> (count - 8) & 0xFF);
                count -= 8;
            }
        }
        group.clear();
    };
    for (const char c : up_to_zero(in)) {
        // "=" ends the group early, so the characters after it start a fresh group instead of
        // joining the earlier sextets.
        if (c == '=') {
            close();
            continue;
        }
        const int v = sextet(c);
        // A byte outside the table, such as a line feed, neither adds to nor closes the group.
        if (v < 0) continue;
        group.push_back(v);
        if (group.size() == 4) close();
    }
    // A partial group left at the end still writes its whole bytes.
    close();
    return out;
}

std::string reference_decode_quoted_printable_mime(std::string_view in) { return decode_qp(in, false); }

std::string reference_decode_q_encoding(std::string_view in) { return decode_qp(in, true); }

}  // namespace ngscreen::reference
