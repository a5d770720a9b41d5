// canonical_form_bench.cc — the canonical form of full-MIME mode
// (canonical_form.h) in MB/s of CP932 input, and whole full-MIME screening
// of a W2-like message (ISO-2022-JP text in base64, 10 absent words) with
// and without it, side by side. Inputs: the seeded Japanese mail text of
// bench_inputs.h in Shift_JIS (kanji and kana with ASCII words and line
// ends: every rule's branch is taken, none dominates), and the same text
// with every ASCII letter in capitals (each letter rewritten). Every
// iteration copies the input first, since the pass rewrites it: the copy
// row is the floor to read the others against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench_inputs.h"
#include "screen/ng_words.h"
#include "screen/screen.h"
#include "transform/canonical/canonical_form.h"

namespace ngscreen::bench {
namespace {

std::string sjis_text(std::size_t size, bool capitals) {
    std::string s = to_sjis(japanese_jis_text(size, 7));
    if (capitals)
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ++i;  // a trail byte may be a letter
            else if (c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 32);
        }
    return s;
}

void BM_canonical_copy_floor(benchmark::State& state) {
    const std::string in = sjis_text(static_cast<std::size_t>(state.range(0)), false);
    std::vector<byte> buf(in.size());
    for (auto _ : state) {
        std::memcpy(buf.data(), in.data(), in.size());
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_canonical_copy_floor)->Arg(1 << 20)->Arg(32 << 20);

void BM_canonical_form(benchmark::State& state, bool capitals) {
    const std::string in = sjis_text(static_cast<std::size_t>(state.range(0)), capitals);
    std::vector<byte> buf(in.begin(), in.end());
    // Checked once: a second pass leaves the form as it is.
    buf.resize(canonicalize_cp932(buf));
    const std::vector<byte> once = buf;
    buf.resize(canonicalize_cp932(buf));
    if (buf != once) state.SkipWithError("a second pass changed the canonical form");
    buf.resize(in.size());
    for (auto _ : state) {
        std::memcpy(buf.data(), in.data(), in.size());
        benchmark::DoNotOptimize(canonicalize_cp932(buf));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_canonical_form, mail_text, false)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_canonical_form, capitals, true)->Arg(1 << 20)->Arg(32 << 20);

// W2 in full-MIME mode, in memory: the walk, the form (or not) and the
// search, as the filter runs them after loading the files.
void BM_full_mime_w2(benchmark::State& state, bool canonical) {
    const std::string text = japanese_jis_text(static_cast<std::size_t>(state.range(0)), 3);
    const std::string message = "Subject: w2\nContent-Type: text/plain; charset=ISO-2022-JP\n"
                                "Content-Transfer-Encoding: base64\n\n" + base64_lines(text, 76);
    std::string list_text;
    for (const std::string& w : absent_sjis_words(10, 11)) list_text += w + "\n";
    const ng_list list = load_ng_list(std::vector<byte>(list_text.begin(), list_text.end()),
                                      canonical ? list_form::canonical : list_form::as_written);
    std::vector<byte> buf(message.size());
    const screen_options options{.mode = screen_mode::full_mime, .canonical_form = canonical};
    std::memcpy(buf.data(), message.data(), message.size());
    if (screen_message(buf, list, options).verdict != verdict_kind::accept)
        state.SkipWithError("W2 is not accepted");
    for (auto _ : state) {
        std::memcpy(buf.data(), message.data(), message.size());
        benchmark::DoNotOptimize(screen_message(buf, list, options).verdict);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}
BENCHMARK_CAPTURE(BM_full_mime_w2, without_canonical_form, false)->Arg(37 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_full_mime_w2, with_canonical_form, true)->Arg(37 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ngscreen::bench
