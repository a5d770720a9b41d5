// big5_to_cp932.cpp — the standard's Big5 decoder: two_byte_decoder.h's
// loop with Big5's trail range, pointer and index.
#include "transform/charsets/big5_to_cp932.h"

#include <cstdint>

#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/two_byte_decoder.h"

namespace ngscreen {

namespace {

#include "transform/charsets/big5_data.inc"

// Big5: trail 0x40-0x7E or 0xA1-0xFE, 157 trails a lead.
struct big5 : two_byte::no_step_before {
    static bool trail(byte t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }
    static unsigned pointer(byte lead, byte t) { return (lead - 0x81u) * 157 + (t - (t < 0x7F ? 0x40u : 0x62u)); }
    static bool defined(unsigned pointer) { return (k_big5_defined[pointer / 8] >> (pointer % 8)) & 1; }
    static std::uint16_t code(unsigned pointer) { return k_big5_rows[k_big5_row_of[pointer / 157]][pointer % 157]; }
    // 1133, 1135, 1164 and 1166 are two characters each, both outside
    // CP932; the index gives them none, and they end their code whole.
    static bool dropped_whole(unsigned pointer) {
        return pointer == 1133 || pointer == 1135 || pointer == 1164 || pointer == 1166;
    }
};

}  // namespace

std::size_t convert_big5_to_cp932(byte_view in, byte* out, bool& japanese_seen) {
    return two_byte::decode<big5>(in, out, japanese_seen);
}

}  // namespace ngscreen
