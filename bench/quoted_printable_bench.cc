// quoted_printable_bench.cc — transform/transfer/quoted_printable.cpp in MB/s of
// encoded input. Inputs: jis_html (ISO-2022-JP HTML: an "=1B" escape a
// few dozen bytes apart, the usual Japanese case), sjis_8bit (Shift_JIS
// text: nearly every byte an escape, the hard case), soft_breaks_only
// (ASCII with a soft break every 75 characters).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_inputs.h"
#include "transform/transfer/quoted_printable.h"

namespace ngscreen::bench {
namespace {

std::string input(int kind, std::size_t size) {
    switch (kind) {
        case 0: {
            std::string s = quoted_printable(html_page(japanese_jis_text(size * 3 / 5, 81)));
            return s;
        }
        case 1: return quoted_printable(to_sjis(japanese_jis_text(size / 3, 82)));
        default: {
            std::string s;
            while (s.size() < size) s += std::string(75, 'a') + "=\n";
            return s;
        }
    }
}

void BM_quoted_printable(benchmark::State& state, int kind) {
    const std::string in = input(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<byte> out(in.size() + 1);
    // Checked once: encoding and decoding give the bytes back.
    const std::size_t n = decode_quoted_printable(bytes_of(in), out.data());
    if (kind == 0) {
        const std::string expected = html_page(japanese_jis_text(static_cast<std::size_t>(state.range(0)) * 3 / 5, 81));
        if (std::string(reinterpret_cast<const char*>(out.data()), n) != expected)
            state.SkipWithError("decode_quoted_printable does not give the text back");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode_quoted_printable(bytes_of(in), out.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_quoted_printable, jis_html, 0)->Arg(8 << 10)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_quoted_printable, sjis_8bit, 1)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_quoted_printable, soft_breaks_only, 2)->Arg(1 << 20);

}  // namespace
}  // namespace ngscreen::bench
