// header_words_bench.cc — decode/header_words.cpp in MB/s of header.
// Inputs: plain_header (no encoded word: one search for "=?" over the whole
// header), encoded_subjects (folded Subject and From lines of ISO-2022-JP
// words, as Japanese mail has them), prefixes_without_suffix (prefix after
// prefix and no "?=": a search that restarted at every prefix would be
// quadratic).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_inputs.h"
#include "decode/header_words.h"
#include "reference/header_words.h"

namespace ngscreen::bench {
namespace {

std::string header(int kind, std::size_t size) {
    std::string h;
    switch (kind) {
        case 0:
            while (h.size() < size) h += "Received: from mx.example.jp (mx.example.jp [192.0.2.1]) by host; Mon\n";
            break;
        case 1: {
            const std::string text = japanese_jis_text(4096, 41);
            std::size_t at = 0;
            while (h.size() < size) {
                // Words of about 40 encoded characters, two to a folded line.
                const std::string a = text.substr(at % 4000, 30), b = text.substr((at + 30) % 4000, 30);
                at += 60;
                h += "Subject: =?ISO-2022-JP?B?" + base64_lines(a, 0) + "?=\n =?ISO-2022-JP?B?" + base64_lines(b, 0) + "?=\n";
            }
            break;
        }
        default:
            while (h.size() < size) h += "=?ISO-2022-JP?B?GyRC";
    }
    return h;
}

void BM_header_words(benchmark::State& state, int kind) {
    const std::string in = header(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<byte> out;
    out.reserve(in.size());
    bool seen = false;
    // Checked once, outside the timed loop, against the plain reference
    // (quadratic on the prefixes-only header: checked at its smallest size).
    if (kind != 2 || in.size() <= (64 << 10)) {
        bool reference_seen = false;
        decode_header_words(bytes_of(in), out, seen);
        if (std::string(as_chars(out)) != reference::reference_decode_header_words(in, reference_seen))
            state.SkipWithError("decode_header_words differs from the reference");
    }
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(decode_header_words(bytes_of(in), out, seen));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_header_words, plain_header, 0)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_header_words, encoded_subjects, 1)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_header_words, prefixes_without_suffix, 2)->Arg(4 << 10)->Arg(1 << 20);

}  // namespace
}  // namespace ngscreen::bench
