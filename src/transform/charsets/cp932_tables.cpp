// cp932_tables.cpp — the generated tables (cp932_tables_data.inc and
// jisx0212_data.inc), and the JIS X 0212 lookup, a binary search. The other
// lookups are inline in the header.
#include "transform/charsets/cp932_tables.h"

#include <algorithm>
#include <iterator>

namespace ngscreen {

namespace cp932_data {
#include "transform/charsets/cp932_tables_data.inc"
}  // namespace cp932_data

namespace {
#include "transform/charsets/jisx0212_data.inc"
}  // namespace

std::uint16_t cp932_from_jisx0212(std::uint16_t jis) {
    const auto* begin = std::begin(k_cp932_of_jisx0212);
    const auto* end = std::end(k_cp932_of_jisx0212);
    const auto* at = std::lower_bound(begin, end, jis, [](const std::uint16_t(&row)[2], std::uint16_t key) {
        return row[0] < key;
    });
    return at != end && (*at)[0] == jis ? (*at)[1] : 0;
}

}  // namespace ngscreen
