// html_reader_bench.cc — full-MIME mode's HTML reader (html_reader.h: gumbo's
// tree, the cascade, the walk) against the tokenizer-level reader it
// replaces (html_text.h + char_refs.h), in MB/s of CP932 HTML.
// Inputs: newsletter (a styled table a few lines a cell, a <style> of
// class rules: the usual), dense_tags ("<b>x</b>" over and over), the
// hostile shapes the tree builder is given: deep (<div> nested 390 deep,
// then text, over and over: the depth bound's worst), formatting
// ("<b id=N>x" 390 deep, closed, over and over: the misnested-formatting
// reconstruction), rules (4,096 class rules, each element with three
// classes), content (one ::before rule on every element).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_inputs.h"
#include "transform/html/char_refs.h"
#include "transform/html/html_reader.h"
#include "transform/html/html_text.h"

namespace ngscreen::bench {
namespace {

std::string input(int kind, std::size_t size) {
    std::string s;
    switch (kind) {
        case 0: {
            s = "<html><head><style>.col{font-size:14px;color:#333}.pre{display:none}td p{margin:0}"
                "@media (max-width:600px){.col{display:block}}</style></head><body>";
            const std::string text = to_sjis(japanese_jis_text(4096, 5));
            std::size_t at = 0;
            while (s.size() < size) {
                s += "<table width=\"600\"><tr><td class=\"col\" style=\"padding:4px\"><p>";
                s += text.substr(at % 3000, 200);
                s += "<br><a href=\"https://example.com/x?y=1\">link</a></p></td></tr></table>\n";
                at += 211;
            }
            return s + "</body></html>";
        }
        case 1:
            while (s.size() < size) s += "<b>x</b>";
            return s;
        case 2:
            while (s.size() < size) {
                for (int i = 0; i < 390; ++i) s += "<div>";
                s += "x";
                for (int i = 0; i < 390; ++i) s += "</div>";
            }
            return s;
        case 3:
            while (s.size() < size) {
                for (int i = 0; i < 390; ++i) s += "<b id=" + std::to_string(i) + ">x";
                for (int i = 0; i < 390; ++i) s += "</b>";
            }
            return s;
        case 4:
            s = "<style>";
            for (int i = 0; i < 4096; ++i) s += ".c" + std::to_string(i) + " .d{display:none}";
            s += "</style>";
            while (s.size() < size) s += "<div class=\"c1 c2 c3\"><span class=d>x</span></div>";
            return s;
        default:
            s = "<style>*::before{content:\"ab\"}</style>";
            while (s.size() < size) s += "<i>x</i>";
            return s;
    }
}

void BM_html_reader(benchmark::State& state, int kind) {
    const std::string in = input(kind, static_cast<std::size_t>(state.range(0)));
    bool japanese = false;
    for (auto _ : state) benchmark::DoNotOptimize(read_html_text(bytes_of(in), japanese));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_html_tokens(benchmark::State& state, int kind) {
    const std::string in = input(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<byte> buf(in.size());
    bool japanese = false;
    for (auto _ : state) {
        std::copy(in.begin(), in.end(), buf.begin());
        const std::size_t n = strip_html(buf, buf.data());
        benchmark::DoNotOptimize(decode_char_refs(byte_view(buf.data(), n), buf.data(), japanese));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

BENCHMARK_CAPTURE(BM_html_reader, newsletter, 0)->Arg(64 << 10)->Arg(1000 << 10);
BENCHMARK_CAPTURE(BM_html_tokens, newsletter, 0)->Arg(64 << 10)->Arg(1000 << 10);
BENCHMARK_CAPTURE(BM_html_reader, dense_tags, 1)->Arg(1000 << 10);
BENCHMARK_CAPTURE(BM_html_tokens, dense_tags, 1)->Arg(1000 << 10);
BENCHMARK_CAPTURE(BM_html_reader, deep, 2)->Arg(1000 << 10);
BENCHMARK_CAPTURE(BM_html_reader, formatting, 3)->Arg(1000 << 10);
BENCHMARK_CAPTURE(BM_html_reader, rules, 4)->Arg(1000 << 10);
BENCHMARK_CAPTURE(BM_html_reader, content, 5)->Arg(1000 << 10);

}  // namespace
}  // namespace ngscreen::bench
