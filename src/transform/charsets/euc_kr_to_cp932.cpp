// euc_kr_to_cp932.cpp — the standard's EUC-KR decoder: two_byte_decoder.h's
// loop with EUC-KR's trail range, pointer and index.
#include "transform/charsets/euc_kr_to_cp932.h"

#include <cstdint>

#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/two_byte_decoder.h"

namespace ngscreen {

namespace {

#include "transform/charsets/euc_kr_data.inc"

// EUC-KR: trail 0x41-0xFE, 190 trails a lead.
struct euc_kr : two_byte::no_step_before {
    static bool trail(byte t) { return t >= 0x41 && t <= 0xFE; }
    static unsigned pointer(byte lead, byte t) { return (lead - 0x81u) * 190 + (t - 0x41u); }
    static bool defined(unsigned pointer) { return (k_euc_kr_defined[pointer / 8] >> (pointer % 8)) & 1; }
    static std::uint16_t code(unsigned pointer) {
        return k_euc_kr_rows[k_euc_kr_row_of[pointer / 190]][pointer % 190];
    }
    static bool dropped_whole(unsigned) { return false; }
};

}  // namespace

std::size_t convert_euc_kr_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
    return two_byte::decode<euc_kr>(in, out, japanese_seen);
}

}  // namespace ngscreen
