// screen_bench.cc — the whole walk and search (screen/screen.cpp) on a
// message held in memory, in MB/s of message. Inputs: typical_8k (a
// multipart/alternative ISO-2022-JP message: 7bit plain part,
// quoted-printable HTML part, encoded subject; what W1 is) and base64_32m
// (one base64 text part, what W2 is, at 32 MB). Each round copies the
// message first, since the walk decodes in place; the copy is timed too.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_inputs.h"
#include "screen/screen.h"

namespace ngscreen::bench {
namespace {

std::string typical_message(std::size_t text_size) {
    const std::string text = japanese_jis_text(text_size, 21);
    return "From: news@example.jp\nTo: user@example.net\n"
           "Subject: =?ISO-2022-JP?B?GyRCJCpDTiRpJDs3OBsoQg==?=\n"
           "MIME-Version: 1.0\nContent-Type: multipart/alternative; boundary=\"b1\"\n\n"
           "--b1\nContent-Type: text/plain; charset=\"ISO-2022-JP\"\nContent-Transfer-Encoding: 7bit\n\n" +
           text +
           "--b1\nContent-Type: text/html; charset=\"ISO-2022-JP\"\n"
           "Content-Transfer-Encoding: quoted-printable\n\n" +
           quoted_printable(html_page(text)) + "--b1--\n";
}

std::string base64_message(std::size_t size) {
    return "From: bulk@example.jp\nSubject: report\nMIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=\"ISO-2022-JP\"\nContent-Transfer-Encoding: base64\n\n" +
           base64_lines(japanese_jis_text(size * 57 / 77, 22), 76);
}

void BM_screen(benchmark::State& state, int kind) {
    const std::size_t words = static_cast<std::size_t>(state.range(0));
    const std::string message = kind == 0 ? typical_message(3000) : base64_message(32 << 20);
    std::string list_text;
    for (const std::string& w : absent_sjis_words(words, 23)) list_text += w + "\n";
    const ng_list list = load_ng_list(std::vector<byte>(list_text.begin(), list_text.end()));
    std::vector<byte> copy(message.begin(), message.end());
    if (screen_message(copy, list).verdict != verdict_kind::accept) state.SkipWithError("the message was not accepted");
    for (auto _ : state) {
        copy.assign(message.begin(), message.end());
        benchmark::DoNotOptimize(screen_message(copy, list).verdict);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}
BENCHMARK_CAPTURE(BM_screen, typical_8k, 0)->Arg(50)->ArgName("words");
BENCHMARK_CAPTURE(BM_screen, base64_32m, 1)->Arg(10)->Arg(10000)->ArgName("words")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ngscreen::bench
