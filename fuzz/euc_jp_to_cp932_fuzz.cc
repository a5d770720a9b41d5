// euc_jp_to_cp932_fuzz.cc — the EUC-JP converter: bounds, in place and its
// plain reference; input
// below 0x80 comes out unchanged; and japanese_seen is set only when a
// double-byte code was written.
#include "converter_check.h"
#include "reference/euc_jp_to_cp932.h"
#include "transform/charsets/euc_jp_to_cp932.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::converted c = fuzz::check_converter(data, size, convert_euc_jp_to_cp932);
    fuzz::check_against_reference(c, data, size, reference::reference_euc_jp_to_cp932);
    bool ascii = true;
    for (std::size_t i = 0; i < size && data[i] != 0; ++i) ascii = ascii && data[i] < 0x80;
    if (ascii) FUZZ_CHECK(c.text == as_chars(cut_at_zero(byte_view(data, size))), "ASCII changed");
    if (ascii) FUZZ_CHECK(!c.seen, "japanese_seen set by ASCII");
    return 0;
}
