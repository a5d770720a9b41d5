// cpu_features.cpp — the processor is asked once; the answer is a constant
// of the run, so paths chosen by it never change halfway through a message.
#include "base/cpu_features.h"

namespace ngscreen::simd {

namespace {

bool ask_processor() {
#if NGSCREEN_HAVE_AVX2
    __builtin_cpu_init();
    // __builtin_cpu_supports checks the operating system's support of the
    // wide registers (XSAVE, XCR0) along with the processor's bit.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

}  // namespace

bool machine_has_avx2() {
    static const bool has = ask_processor();
    return has;
}

}  // namespace ngscreen::simd
