// base64_bench.cc — transform/transfer/base64.cpp in MB/s of encoded input.
// Inputs: mail_lines (76 characters and LF, the usual), crlf_lines (the wide
// path meets two bytes outside the table a line), one_long_line (no line
// ends at all: the best case), noise_every_9 (a byte outside the table every
// nine characters: the wide path hardly ever runs). The rows without a path
// name run decode_base64 as the filter does (the widest path the machine
// runs); the sse2_ and avx2_ rows run one path each (base64_paths.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_inputs.h"
#include "reference/base64.h"
#include "transform/transfer/base64.h"
#include "transform/transfer/base64_paths.h"

namespace ngscreen::bench {
namespace {

std::string input(int kind, std::size_t size) {
    const std::string raw = japanese_jis_text(size * 3 / 4, 64);
    switch (kind) {
        case 0: return base64_lines(raw, 76);
        case 1: return base64_lines(raw, 76, "\r\n");
        case 2: return base64_lines(raw, 0);
        default: return base64_lines(raw, 9, "\n");
    }
}

using decode_fn = std::size_t (*)(byte_view, byte*);

void BM_base64(benchmark::State& state, int kind, decode_fn decode) {
#if NGSCREEN_HAVE_AVX2
    if (decode == decode_base64_avx2 && !simd::machine_runs_avx2()) {
        state.SkipWithError("this machine does not run AVX2");
        return;
    }
#endif
    const std::string in = input(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<byte> out(in.size() + 4);
    // Checked once, outside the timed loop, against the plain reference.
    const std::size_t n = decode(bytes_of(in), out.data());
    if (std::string(reinterpret_cast<const char*>(out.data()), n) != reference::reference_decode_base64(in))
        state.SkipWithError("decode_base64 differs from the reference");
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode(bytes_of(in), out.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_base64, mail_lines, 0, decode_base64)->Arg(8 << 10)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_base64, crlf_lines, 1, decode_base64)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_base64, one_long_line, 2, decode_base64)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_base64, noise_every_9, 3, decode_base64)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_base64, plain_mail_lines, 0, decode_base64_plain)->Arg(1 << 20);
#if NGSCREEN_HAVE_SSE2
BENCHMARK_CAPTURE(BM_base64, sse2_mail_lines, 0, decode_base64_sse2)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_base64, sse2_crlf_lines, 1, decode_base64_sse2)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_base64, sse2_one_long_line, 2, decode_base64_sse2)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_base64, sse2_noise_every_9, 3, decode_base64_sse2)->Arg(1 << 20);
#endif
#if NGSCREEN_HAVE_AVX2
BENCHMARK_CAPTURE(BM_base64, avx2_mail_lines, 0, decode_base64_avx2)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_base64, avx2_crlf_lines, 1, decode_base64_avx2)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_base64, avx2_one_long_line, 2, decode_base64_avx2)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_base64, avx2_noise_every_9, 3, decode_base64_avx2)->Arg(1 << 20);
#endif

}  // namespace
}  // namespace ngscreen::bench
