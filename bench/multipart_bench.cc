// multipart_bench.cc — decode/multipart.cpp's delimiter scanner in MB/s of
// body, every delimiter line of one level found in turn as the walk asks.
// Inputs: mixed_parts (a few large text parts: long runs with no "-"),
// nested_levels (a body full of other levels' delimiter lines, each a
// candidate for the "-" search, as deep nesting makes it), dashes (lines of
// "-" only: every position a candidate, so the automaton takes over), and
// long_boundary (70 bytes, past the wide filter's 64).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_inputs.h"
#include "decode/multipart.h"
#include "reference/multipart.h"

namespace ngscreen::bench {
namespace {

struct body_and_boundary {
    std::string body, boundary;
};

body_and_boundary input(int kind, std::size_t size) {
    body_and_boundary in;
    in.boundary = kind == 3 ? std::string(70, 'b') : "=_level_7";
    const std::string own = "--" + in.boundary + "\n";
    switch (kind) {
        case 1:
            while (in.body.size() < size) {
                for (int level = 0; level < 20; ++level)
                    if (level != 7) in.body += "--=_level_" + std::to_string(level) + "\nContent-Type: text/plain\n\nx\n";
                in.body += own + "Content-Type: text/plain\n\nshort part\n";
            }
            break;
        case 2:
            while (in.body.size() < size) in.body += std::string(75, '-') + "\n" + own;
            break;
        default: {
            const std::string text = to_sjis(japanese_jis_text(size / 4, 31));
            while (in.body.size() < size) in.body += own + "Content-Type: text/plain\n\n" + text;
        }
    }
    in.body += "--" + in.boundary + "--\n";
    return in;
}

void BM_delimiter_scanner(benchmark::State& state, int kind) {
    const body_and_boundary in = input(kind, static_cast<std::size_t>(state.range(0)));
    const delimiter_scanner scanner(bytes_of(in.boundary));
    const byte_view body = bytes_of(in.body);
    const auto scan = [&] {
        std::size_t lines = 0;
        for (delimiter_hit h = scanner.next(body, 0); h.pos != npos; h = scanner.next(body, h.pos + h.size)) ++lines;
        return lines;
    };
    // Checked once against the plain reference.
    std::size_t expected = 0;
    for (delimiter_hit h = reference::reference_next_delimiter(in.body, in.boundary, 0); h.pos != npos;
         h = reference::reference_next_delimiter(in.body, in.boundary, h.pos + h.size))
        ++expected;
    if (scan() != expected) state.SkipWithError("delimiter_scanner differs from the reference");
    for (auto _ : state) benchmark::DoNotOptimize(scan());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.body.size()));
}
BENCHMARK_CAPTURE(BM_delimiter_scanner, mixed_parts, 0)->Arg(64 << 10)->Arg(8 << 20);
BENCHMARK_CAPTURE(BM_delimiter_scanner, nested_levels, 1)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_delimiter_scanner, dashes, 2)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_delimiter_scanner, long_boundary, 3)->Arg(1 << 20);

}  // namespace
}  // namespace ngscreen::bench
