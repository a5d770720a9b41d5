// walk_bench.cc — the walk of nested multipart messages (decode/iso2022jp_walker.cpp)
// in MB/s of message, against nesting depth: the text at the bottom of
// `depth` levels of multipart/mixed, each level its own boundary, and a
// text part beside it at every level. With every level searching its own
// delimiter lines through all its content, the cost per MB grew with the
// depth; with the shared index of delimiter lines it should not.
// Inputs: nesting/depth:1, 10, 100 (about 4 MB of ISO-2022-JP text each),
// and many_empty_parts (100,000 empty sub-parts, then a text part).
// base64_jis: one top-level base64 ISO-2022-JP text part of 32 MB (what
// W2 is): the stages of a single-part body (base64, cut, sniffs,
// conversion, append) without the search, the file read or fresh pages
// (the screening text's area is reused from round to round).
// Each round copies the message first, since the walk decodes in place.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_inputs.h"
#include "decode/iso2022jp_walker.h"

namespace ngscreen::bench {
namespace {

std::string nested_message(int depth, std::size_t text_size) {
    const std::string text = japanese_jis_text(text_size, 31);
    const std::string jis = "Content-Type: text/plain; charset=\"ISO-2022-JP\"\n\n";
    std::string m = "Subject: nested\nContent-Type: multipart/mixed; boundary=\"b0\"\n\n";
    for (int i = 1; i < depth; ++i) {
        const std::string up = std::to_string(i - 1);
        m += "--b" + up + "\n" + jis + "side part\n";
        m += "--b" + up + "\nContent-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"\n\n";
    }
    m += "--b" + std::to_string(depth - 1) + "\n" + jis + text;
    for (int i = depth - 1; i >= 0; --i) m += "--b" + std::to_string(i) + "--\n";
    return m;
}

std::string many_empty_parts(int count) {
    std::string m = "Subject: empty\nContent-Type: multipart/mixed; boundary=\"e\"\n\n";
    for (int i = 0; i < count; ++i) m += "--e\n";
    return m + "Content-Type: text/plain\n\nlast\n--e--\n";
}

void walk_rounds(benchmark::State& state, const std::string& message) {
    std::vector<byte> copy;
    std::vector<byte> out;
    out.reserve(message.size());
    for (auto _ : state) {
        copy.assign(message.begin(), message.end());
        out.clear();
        walk_context ctx{.out = out};
        benchmark::DoNotOptimize(walk_iso2022jp_part(ctx, copy, true));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

void BM_walk_nesting(benchmark::State& state) {
    walk_rounds(state, nested_message(static_cast<int>(state.range(0)), 4 << 20));
}
BENCHMARK(BM_walk_nesting)->Arg(1)->Arg(10)->Arg(100)->ArgName("depth")->Unit(benchmark::kMillisecond);

std::string base64_jis_message(std::size_t size, bool charset) {
    return std::string("Subject: report\nMIME-Version: 1.0\nContent-Type: text/plain") +
           (charset ? "; charset=\"ISO-2022-JP\"" : "") + "\nContent-Transfer-Encoding: base64\n\n" +
           base64_lines(japanese_jis_text(size * 57 / 77, 22), 76);
}

void BM_walk_base64_jis(benchmark::State& state) {
    walk_rounds(state, base64_jis_message(32 << 20, state.range(0) != 0));
}
BENCHMARK(BM_walk_base64_jis)->Arg(1)->Arg(0)->ArgName("charset")->Unit(benchmark::kMillisecond);

void BM_walk_many_empty_parts(benchmark::State& state) { walk_rounds(state, many_empty_parts(100000)); }
BENCHMARK(BM_walk_many_empty_parts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ngscreen::bench
