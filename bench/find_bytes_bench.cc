// find_bytes_bench.cc — base/byte_span.cpp's find_bytes and contains_any in
// MB/s of haystack, on the searches the walk makes.
// Inputs: esc_in_jis_text (ESC $ B in Shift_JIS text: no candidate at all),
// content_type_in_ccc ("Content-Type:" in "CCCC...": every byte a first-byte
// candidate, so the budget hands over to Boyer-Moore), lt_in_html ("<html>"
// in a page full of "<" whose last byte rarely follows: the first/last filter
// at work), long_needle (a 40-byte boundary, past the wide filter's 16), and
// contains_any over the three <html> spellings. Each needle is absent, so the
// whole haystack is read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "base/byte_span.h"
#include "bench_inputs.h"

namespace ngscreen::bench {
namespace {

std::string haystack(int kind, std::size_t size) {
    switch (kind) {
        case 0: return to_sjis(japanese_jis_text(size, 21));
        case 1: return std::string(size, 'C');
        case 2: {
            std::string s;
            while (s.size() < size) s += "<p><b>x</b><i>y</i></p>\n";
            return s;
        }
        default: {
            std::string s;
            while (s.size() < size) s += "--=_boundary_" + std::string(26, 'x') + "-\n";
            return s;
        }
    }
}

const char* const needles[] = {"\x1b$B", "Content-Type:", "<html>", "--=_boundary_xxxxxxxxxxxxxxxxxxxxxxxxxx\n"};

void BM_find_bytes(benchmark::State& state, int kind) {
    const std::string hay = haystack(kind, static_cast<std::size_t>(state.range(0)));
    const std::string_view needle = needles[kind];
    // Checked once against std::search.
    const bool found = std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
    if (found || find_bytes(bytes_of(hay), needle) != npos) state.SkipWithError("the needle must be absent");
    for (auto _ : state) benchmark::DoNotOptimize(find_bytes(bytes_of(hay), needle));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * hay.size()));
}
BENCHMARK_CAPTURE(BM_find_bytes, esc_in_jis_text, 0)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_find_bytes, content_type_in_ccc, 1)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_find_bytes, lt_in_html, 2)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_find_bytes, long_needle, 3)->Arg(1 << 20);

void BM_contains_any_html(benchmark::State& state) {
    const std::string hay = haystack(2, static_cast<std::size_t>(state.range(0)));
    if (contains_any(bytes_of(hay), {"<html>", "<Html>", "<HTML>"})) state.SkipWithError("no spelling may occur");
    for (auto _ : state) benchmark::DoNotOptimize(contains_any(bytes_of(hay), {"<html>", "<Html>", "<HTML>"}));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * hay.size()));
}
BENCHMARK(BM_contains_any_html)->Arg(1 << 10)->Arg(1 << 20);

}  // namespace
}  // namespace ngscreen::bench
