// jis_to_sjis_bench.cc — transform/charsets/jis_to_sjis.cpp in MB/s of ISO-2022-JP
// input. Inputs: mail_lines (runs of 25 to 38 characters between
// designations, the usual), one_kanji_run (one designation, then pairs to
// the end: the best case), switch_every_char (a designation around every
// character: the worst case for the wide path), ascii_only (no designation:
// one memchr and a copy). The rows without a path name run
// convert_jis_to_sjis as the filter does (the widest path the machine runs);
// the sse2_ and avx2_ rows run one path each (jis_to_sjis_paths.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_inputs.h"
#include "reference/jis_to_sjis.h"
#include "transform/charsets/jis_to_sjis.h"
#include "transform/charsets/jis_to_sjis_paths.h"

namespace ngscreen::bench {
namespace {

std::string input(int kind, std::size_t size) {
    switch (kind) {
        case 0: return japanese_jis_text(size, 3);
        case 1: {
            std::string s = "\x1b$B";
            const std::string text = japanese_jis_text(size * 2, 4);
            for (char c : text)
                if (c >= 0x21 && c <= 0x7E && s.size() < size) s += c;
            if (s.size() % 2 == 0) s.pop_back();
            return s;
        }
        case 2: {
            std::string s;
            while (s.size() < size) s += "\x1b$B\x30\x21\x1b(Ba";
            return s;
        }
        default: return std::string(size, 'a');
    }
}

using convert_fn = std::size_t (*)(byte_view, byte*, bool&);

void BM_jis_to_sjis(benchmark::State& state, int kind, convert_fn convert) {
#if NGSCREEN_HAVE_AVX2
    if (convert == convert_jis_to_sjis_avx2 && !simd::machine_runs_avx2()) {
        state.SkipWithError("this machine does not run AVX2");
        return;
    }
#endif
    const std::string in = input(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<byte> out(in.size() + 1);
    bool seen = false, seen_reference = false;
    const std::size_t n = convert(bytes_of(in), out.data(), seen);
    if (std::string(reinterpret_cast<const char*>(out.data()), n) !=
            reference::reference_convert_jis_to_sjis(in, seen_reference) ||
        seen != seen_reference)
        state.SkipWithError("convert_jis_to_sjis differs from the reference");
    for (auto _ : state) {
        benchmark::DoNotOptimize(convert(bytes_of(in), out.data(), seen));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_jis_to_sjis, mail_lines, 0, convert_jis_to_sjis)->Arg(8 << 10)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, one_kanji_run, 1, convert_jis_to_sjis)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, switch_every_char, 2, convert_jis_to_sjis)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, ascii_only, 3, convert_jis_to_sjis)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, plain_mail_lines, 0, convert_jis_to_sjis_plain)->Arg(1 << 20);
#if NGSCREEN_HAVE_SSE2
BENCHMARK_CAPTURE(BM_jis_to_sjis, sse2_mail_lines, 0, convert_jis_to_sjis_sse2)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, sse2_one_kanji_run, 1, convert_jis_to_sjis_sse2)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, sse2_switch_every_char, 2, convert_jis_to_sjis_sse2)->Arg(1 << 20);
#endif
#if NGSCREEN_HAVE_AVX2
BENCHMARK_CAPTURE(BM_jis_to_sjis, avx2_mail_lines, 0, convert_jis_to_sjis_avx2)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, avx2_one_kanji_run, 1, convert_jis_to_sjis_avx2)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, avx2_switch_every_char, 2, convert_jis_to_sjis_avx2)->Arg(1 << 20);
#endif

}  // namespace
}  // namespace ngscreen::bench
