// Tests src/base/cpu_features: what NGSCREEN_CPU may ask of each machine level.
#include <gtest/gtest.h>

#include "base/cpu_features.h"

namespace ngscreen::simd {
namespace {

struct level_row {
    const char* value;
    cpu_level offered;
    cpu_level expected;
};

TEST(CpuFeatures, TheVariableOnlyLowersTheLevel) {
    const level_row rows[] = {
        // No variable, an empty one or one nothing knows: the machine's level.
        {nullptr, cpu_level::avx2, cpu_level::avx2},
        {"", cpu_level::sse2, cpu_level::sse2},
        {"AVX2", cpu_level::sse2, cpu_level::sse2},
        {"avx512", cpu_level::avx2, cpu_level::avx2},
        {"plain ", cpu_level::avx2, cpu_level::avx2},
        // A narrower level is taken.
        {"plain", cpu_level::avx2, cpu_level::plain},
        {"sse2", cpu_level::avx2, cpu_level::sse2},
        {"plain", cpu_level::sse2, cpu_level::plain},
        // A wider one than the machine offers is not.
        {"avx2", cpu_level::sse2, cpu_level::sse2},
        {"avx2", cpu_level::plain, cpu_level::plain},
        {"sse2", cpu_level::plain, cpu_level::plain},
    };
    for (const level_row& r : rows)
        EXPECT_EQ(level_for(r.value, r.offered), r.expected)
            << (r.value ? r.value : "(unset)") << " on " << level_name(r.offered);
}

TEST(CpuFeatures, TheRunNeverPassesTheMachine) {
    EXPECT_LE(run_level(), machine_level());
    EXPECT_EQ(use_avx2(), run_level() == cpu_level::avx2);
    EXPECT_EQ(use_sse2(), run_level() >= cpu_level::sse2);
    const std::string line = paths_line();
    EXPECT_EQ(line.rfind(std::string("paths: ") + level_name(run_level()) + " (machine: ", 0), 0u) << line;
}

}  // namespace
}  // namespace ngscreen::simd
