// jis_to_sjis_bench.cc — transform/jis_to_sjis.cpp in MB/s of ISO-2022-JP
// input. Inputs: mail_lines (runs of 25 to 38 characters between
// designations, the usual), one_kanji_run (one designation, then pairs to
// the end: the best case), switch_every_char (a designation around every
// character: the worst case for the wide path), ascii_only (no designation:
// one memchr and a copy).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_inputs.h"
#include "reference/jis_to_sjis.h"
#include "transform/jis_to_sjis.h"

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

void BM_jis_to_sjis(benchmark::State& state, int kind) {
    const std::string in = input(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<byte> out(in.size() + 1);
    bool seen = false, seen_reference = false;
    const std::size_t n = convert_jis_to_sjis(bytes_of(in), out.data(), seen);
    if (std::string(reinterpret_cast<const char*>(out.data()), n) !=
            reference::reference_convert_jis_to_sjis(in, seen_reference) ||
        seen != seen_reference)
        state.SkipWithError("convert_jis_to_sjis differs from the reference");
    for (auto _ : state) {
        benchmark::DoNotOptimize(convert_jis_to_sjis(bytes_of(in), out.data(), seen));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_jis_to_sjis, mail_lines, 0)->Arg(8 << 10)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, one_kanji_run, 1)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, switch_every_char, 2)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_jis_to_sjis, ascii_only, 3)->Arg(1 << 20);

}  // namespace
}  // namespace ngscreen::bench
