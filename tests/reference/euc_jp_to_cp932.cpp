// euc_jp_to_cp932.cpp (reference) — one character per step, by its form.
#include "reference/euc_jp_to_cp932.h"

#include "reference/plain_text.h"

namespace ngscreen::reference {

namespace {

// A byte in 0xA1-0xFE, the range each byte of a JIS X 0208 pair and both bytes after 0x8F must lie
// in.
bool euc(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

}  // namespace

reference_converted reference_euc_jp_to_cp932(std::string_view in) {
    const std::string_view s = up_to_zero(in);
    reference_converted r;
    // A position past the end reads as 0, which lies in none of the accepted ranges, so a lead
    // byte near the end fails its form and is copied.
    const auto at = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0; };
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = at(i);
        std::uint16_t code = 0;
        std::size_t len = 0;
        // The second byte is itself the code, e.g. 8E B1 gives code 0xB1; being no more than 0xFF
        // it writes one byte and does not set japanese_seen.
        if (c == 0x8E && at(i + 1) >= 0xA1 && at(i + 1) <= 0xDF) {
            code = at(i + 1), len = 2;
        } else if (c == 0x8F && euc(at(i + 1)) && euc(at(i + 2))) {
            // The high bit of both bytes is taken off to form row*256+cell, e.g. 8F B0 A1 gives
            // 0x3021.
            code = reference_cp932_from_jisx0212(static_cast<std::uint16_t>((at(i + 1) - 0x80) * 256 + at(i + 2) - 0x80));
            len = 3;
        } else if (euc(c) && euc(at(i + 1))) {
            code = reference_cp932_from_jis0208(c - 0x80u, at(i + 1) - 0x80u);
            len = 2;
        }
        // No form matched, e.g. a lone 0xA1 at the end or 8E followed by E0, so the byte is copied
        // and the next step starts one byte on.
        if (len == 0) {
            r.text += static_cast<char>(c);
            ++i;
            continue;
        }
        if (code > 0xFF) r.japanese_seen = true;
        // A zero code from the tables writes nothing, yet all len bytes are still consumed.
        if (code) r.text += reference_cp932_bytes(code);
        i += len;
    }
    return r;
}

}  // namespace ngscreen::reference
