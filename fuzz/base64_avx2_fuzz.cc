// base64_avx2_fuzz.cc — the body base64 decoder's AVX2 path (one run of
// other bytes inside a block, lines of one length taken line by line)
// against the plain decoder that ORs every sextet into a zero-filled area,
// in place and into a separate area. On a machine without AVX2 it checks
// nothing.
#include "base/cpu_features.h"
#include "reference/base64.h"
#include "transform/transfer/base64_paths.h"
#include "transform_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if NGSCREEN_HAVE_AVX2
    if (!ngscreen::simd::machine_runs_avx2()) return 0;
    // The reference is linear too: no cap needed beyond libFuzzer's own.
    ngscreen::fuzz::check_transform(data, size, ngscreen::decode_base64_avx2,
                                    [](const std::string& in) { return ngscreen::reference::reference_decode_base64(in); });
#else
    (void)data;
    (void)size;
#endif
    return 0;
}
