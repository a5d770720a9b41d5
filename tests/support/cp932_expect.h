// cp932_expect.h — what a converter to CP932 writes for one Unicode
// character, for the tests that check whole tables against their sources:
// its CP932 code, else its fold (transform/charsets/unicode_fold.h). A two-byte
// code's table can hold only a fold that is one CP932 character
// (`whole_fold_only`); a four-byte code or a surrogate pair gives any fold.
#pragma once

#include <cstdint>
#include <string>

#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/unicode_fold.h"

namespace ngscreen::testing {

inline std::string cp932_bytes(std::uint32_t u, bool whole_fold_only = true) {
    const std::uint16_t code = u <= 0xFFFF ? cp932_from_unicode(u) : 0;
    if (code != 0 && code <= 0xFF) return std::string(1, static_cast<char>(code));
    if (code != 0) return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::uint8_t fold[4];
    bool japanese = false;
    const std::size_t k = put_unicode_fold(u, fold, japanese);
    const bool one_character = k == 1 || (k == 2 && fold[0] >= 0x81);
    if (whole_fold_only && !one_character) return "";
    return std::string(reinterpret_cast<const char*>(fold), k);
}

}  // namespace ngscreen::testing
