// cpu_features.cpp — the processor and NGSCREEN_CPU are asked once; the
// answer is a constant of the run.
#include "base/cpu_features.h"

#include <cstdlib>
#include <string_view>

namespace ngscreen::simd {

namespace {

bool processor_runs_avx2() {
#if NGSCREEN_HAVE_AVX2
    __builtin_cpu_init();
    // __builtin_cpu_supports checks the operating system's support of the
    // wide registers (XSAVE, XCR0) along with the processor's bit.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

cpu_level ask_machine() {
    if (processor_runs_avx2()) return cpu_level::avx2;
    return NGSCREEN_HAVE_SSE2 ? cpu_level::sse2 : cpu_level::plain;
}

}  // namespace

cpu_level level_for(const char* value, cpu_level offered) {
    if (value == nullptr) return offered;
    const std::string_view v(value);
    cpu_level asked;
    if (v == "plain") {
        asked = cpu_level::plain;
    } else if (v == "sse2") {
        asked = cpu_level::sse2;
    } else if (v == "avx2") {
        asked = cpu_level::avx2;
    } else {
        return offered;
    }
    return asked < offered ? asked : offered;
}

cpu_level machine_level() {
    static const cpu_level level = ask_machine();
    return level;
}

cpu_level run_level() {
    static const cpu_level level = level_for(std::getenv("NGSCREEN_CPU"), machine_level());
    return level;
}

const char* level_name(cpu_level level) {
    switch (level) {
        case cpu_level::plain: return "plain";
        case cpu_level::sse2: return "sse2";
        case cpu_level::avx2: return "avx2";
    }
    return "plain";
}

std::string paths_line() {
    return std::string("paths: ") + level_name(run_level()) + " (machine: " + level_name(machine_level()) + ")";
}

}  // namespace ngscreen::simd
