// sjis_to_cp932_fuzz.cc — the Shift_JIS check: bounds, in place and its
// plain reference; its
// output, checked again, stays as it is (every code it writes is already
// the one Windows uses, and bytes it passed stay passed).
#include "converter_check.h"
#include "reference/sjis_to_cp932.h"
#include "transform/charsets/sjis_to_cp932.h"

using namespace ngscreen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::converted once = fuzz::check_converter(data, size, convert_sjis_to_cp932);
    fuzz::check_against_reference(once, data, size, reference::reference_sjis_to_cp932);
    const fuzz::converted twice = fuzz::check_converter(reinterpret_cast<const std::uint8_t*>(once.text.data()),
                                                        once.text.size(), convert_sjis_to_cp932);
    FUZZ_CHECK(twice.text == once.text, "a second pass changes the text");
    return 0;
}
