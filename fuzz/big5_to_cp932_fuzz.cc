// big5_to_cp932_fuzz.cc — the Big5 converter: bounds and in place, ASCII
// unchanged, only whole CP932 characters written, japanese_seen exactly when
// a two-byte code is, and a line feed ending any open sequence
// (multi_byte_check.h).
#include "multi_byte_check.h"
#include "transform/charsets/big5_to_cp932.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::check_multi_byte(data, size, convert_big5_to_cp932);
    return 0;
}
