// cpu_features.h — which wide paths this machine runs, found once.
// The SSE2 paths are chosen when the program is built (simd.h): every
// x86-64 processor has SSE2. Wider ones (AVX2) are built beside them, each
// in a function compiled for that instruction set alone
// (NGSCREEN_TARGET_AVX2), and a stage calls one only when
// `machine_has_avx2()` says the processor and the operating system run it;
// otherwise it takes its SSE2 or plain path, which stay built and tested.
// NGSCREEN_HAVE_AVX2 is 1 when such functions can be built at all: wide
// paths asked for (NGSCREEN_HAVE_SSE2) and a compiler that takes per-function
// targets (GCC, Clang, MinGW). With 0, no AVX2 code exists in the program.
// Cost: the first call asks the processor (cpuid, xgetbv); every later call
// reads a constant that never changes while the program runs.
#pragma once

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

// True when the AVX2 paths are built and this machine runs them (the
// processor has AVX2, BMI1 and BMI2 and the system saves the wide registers).
bool machine_has_avx2();

}  // namespace ngscreen::simd
