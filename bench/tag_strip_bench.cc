// tag_strip_bench.cc — transform/html/tag_strip.cpp in MB/s of HTML input.
// Inputs: newsletter (a tag or two around every line of Shift_JIS text, the
// usual), dense_tags ("<b>x</b>" over and over: two memchr calls a byte or
// two apart), no_tags (one memchr over everything).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_inputs.h"
#include "transform/html/tag_strip.h"

namespace ngscreen::bench {
namespace {

std::string input(int kind, std::size_t size) {
    switch (kind) {
        case 0: {
            std::string s = html_page(to_sjis(japanese_jis_text(size * 3 / 4, 5)));
            return s;
        }
        case 1: {
            std::string s;
            while (s.size() < size) s += "<b>x</b>";
            return s;
        }
        default: return to_sjis(japanese_jis_text(size, 6));
    }
}

void BM_tag_strip(benchmark::State& state, int kind) {
    const std::string in = input(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<byte> out(in.size() + 1);
    // Checked once: no angle bracket survives a page that has no stray one.
    const std::size_t n = strip_tags(bytes_of(in), out.data());
    for (std::size_t i = 0; i < n; ++i)
        if (out[i] == '<') state.SkipWithError("a tag survived strip_tags");
    for (auto _ : state) {
        benchmark::DoNotOptimize(strip_tags(bytes_of(in), out.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_tag_strip, newsletter, 0)->Arg(8 << 10)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_tag_strip, dense_tags, 1)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_tag_strip, no_tags, 2)->Arg(1 << 20);

}  // namespace
}  // namespace ngscreen::bench
