// cpu_features.h — which wide paths this run takes, found once.
// The SSE2 paths are built when the program is built for x86-64 (simd.h):
// every x86-64 processor has SSE2. Wider ones (AVX2) are built beside them,
// each in a function compiled for that instruction set alone
// (NGSCREEN_TARGET_AVX2), and a stage calls one only when `use_avx2()` says
// this run takes them; otherwise it takes its SSE2 path when `use_sse2()`,
// else its plain byte-at-a-time loop. All three stay built and tested.
// NGSCREEN_HAVE_AVX2 is 1 when such functions can be built at all: wide
// paths asked for (NGSCREEN_HAVE_SSE2) and a compiler that takes per-function
// targets (GCC, Clang, MinGW). With 0, no AVX2 code exists in the program.
//
// The level of a run: the widest the build holds and the machine runs
// (`machine_level`), lowered by the environment variable NGSCREEN_CPU
// ("plain", "sse2" or "avx2") when it names a narrower one, so every path
// can be run end to end on one machine. A wider level than the machine
// offers, or any other value, is ignored: the variable can only take paths
// away, never ask for instructions the processor lacks.
// Example: NGSCREEN_CPU=plain ngscreen MESSAGE screens with the byte loops.
// Cost: the first call asks the processor (cpuid, xgetbv) and reads the
// variable; every later call reads a constant that never changes while the
// program runs, so paths chosen by it never change halfway through a message.
#pragma once

#include <string>

#include "base/simd.h"

#if NGSCREEN_HAVE_SSE2 && (defined(__GNUC__) || defined(__clang__))
#define NGSCREEN_HAVE_AVX2 1
#define NGSCREEN_TARGET_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))
#include <immintrin.h>
#else
#define NGSCREEN_HAVE_AVX2 0
#define NGSCREEN_TARGET_AVX2
#endif

namespace ngscreen::simd {

// Ordered: a level holds every narrower one.
enum class cpu_level { plain = 0, sse2 = 1, avx2 = 2 };

// The widest level built into this program that the machine runs (the
// processor has AVX2, BMI1 and BMI2 and the system saves the wide registers).
cpu_level machine_level();

// The level this run takes: machine_level(), lowered by NGSCREEN_CPU.
cpu_level run_level();

// The level NGSCREEN_CPU names in `value` under the machine's `offered`
// one: the narrower of the two, or `offered` for a null, empty or unknown value.
cpu_level level_for(const char* value, cpu_level offered);

// "plain", "sse2" or "avx2".
const char* level_name(cpu_level level);

// One line for every program's --version: "paths: sse2 (machine: avx2)".
std::string paths_line();

inline bool use_sse2() { return NGSCREEN_HAVE_SSE2 && run_level() >= cpu_level::sse2; }
inline bool use_avx2() { return NGSCREEN_HAVE_AVX2 && run_level() >= cpu_level::avx2; }

// Not the stages' question (use_avx2): whether the machine can run the AVX2
// paths at all, whatever this run takes, for tests, fuzz targets and
// benchmarks that call each path by name.
inline bool machine_runs_avx2() { return NGSCREEN_HAVE_AVX2 && machine_level() == cpu_level::avx2; }

}  // namespace ngscreen::simd
