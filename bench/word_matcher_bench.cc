// word_matcher_bench.cc — screen/word_matcher.cpp in MB/s of screening text.
// Inputs: Shift_JIS mail text of 8 KB to 32 MB with lists of 10 and 10,000
// words that never occur (so the whole text is searched; the 10,000 words
// begin with characters the text does use, so the automaton is entered
// often), searched for any word and for the first word in list order; and
// repetitive (the text "aaa..." and words "aaa...ab" of 4 to 64 bytes:
// every position passes the filter and the automaton runs everywhere).
// The filter rows time each filter of word_matcher_paths.h alone on 1 MB
// with lists of 10 to 10,000 words (an AVX2 one is skipped with an error
// on a machine without AVX2).
#include <benchmark/benchmark.h>

#include "bench_inputs.h"
#include "screen/word_matcher.h"
#include "screen/word_matcher_paths.h"
#include "reference/ng_words.h"

namespace ngscreen::bench {
namespace {

void check(benchmark::State& state, const std::vector<std::string>& words, const word_matcher& m,
           const std::string& text) {
    const std::vector<byte_view> list = views(words);
    if (text.size() <= (64u << 10)) {
        if (m.first_in_list_order(bytes_of(text)).has_value() !=
            reference::reference_first_in_list_order(list, bytes_of(text)).has_value())
            state.SkipWithError("word_matcher differs from the reference");
    } else if (m.any_in(bytes_of(text))) {
        state.SkipWithError("a word that never occurs was found");
    }
    // And the last word is found when it is there.
    const std::string with = text + words.back();
    const std::optional<word_match> found = m.first_in_list_order(bytes_of(with));
    if (!found || found->offset + words[found->word].size() > with.size())
        state.SkipWithError("a word that occurs was not found");
}

void BM_word_matcher(benchmark::State& state, bool first_in_list) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::size_t count = static_cast<std::size_t>(state.range(1));
    const std::string text = to_sjis(japanese_jis_text(size * 5 / 4, 11)).substr(0, size);
    const std::vector<std::string> words = absent_sjis_words(count, 12);
    const word_matcher m(views(words));
    check(state, words, m, text);
    for (auto _ : state) {
        if (first_in_list) benchmark::DoNotOptimize(m.first_in_list_order(bytes_of(text)));
        else benchmark::DoNotOptimize(m.any_in(bytes_of(text)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_word_matcher, any_in, false)
    ->ArgsProduct({{8 << 10, 1 << 20, 32 << 20}, {10, 10000}})
    ->ArgNames({"text", "words"});
BENCHMARK_CAPTURE(BM_word_matcher, first_in_list_order, true)
    ->ArgsProduct({{1 << 20}, {10, 10000}})
    ->ArgNames({"text", "words"});

void BM_word_matcher_filter(benchmark::State& state, word_filter filter) {
    if (!word_filter_runs_here(filter)) {
        state.SkipWithError("this machine does not run the filter");
        return;
    }
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::size_t count = static_cast<std::size_t>(state.range(1));
    const std::string text = to_sjis(japanese_jis_text(size * 5 / 4, 11)).substr(0, size);
    const std::vector<std::string> words = absent_sjis_words(count, 12);
    const word_matcher m(views(words), filter);
    check(state, words, m, text);
    for (auto _ : state) benchmark::DoNotOptimize(m.any_in(bytes_of(text)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_word_matcher_filter, plain, word_filter::plain)
    ->ArgsProduct({{1 << 20}, {10, 24, 64, 10000}})
    ->ArgNames({"text", "words"});
BENCHMARK_CAPTURE(BM_word_matcher_filter, avx2_short_list, word_filter::avx2_short_list)
    ->ArgsProduct({{1 << 20}, {10, 24, 64, 10000}})
    ->ArgNames({"text", "words"});
BENCHMARK_CAPTURE(BM_word_matcher_filter, avx2_long_list, word_filter::avx2_long_list)
    ->ArgsProduct({{1 << 20}, {10, 24, 64, 10000}})
    ->ArgNames({"text", "words"});

void BM_word_matcher_repetitive(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    std::vector<std::string> words;
    for (std::size_t len = 4; len <= 64; len += 6) words.push_back(std::string(len - 1, 'a') + "b");
    const word_matcher m(views(words));
    check(state, words, m, text);
    for (auto _ : state) benchmark::DoNotOptimize(m.any_in(bytes_of(text)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_word_matcher_repetitive)->Arg(1 << 20);

void BM_word_matcher_build(benchmark::State& state) {
    const std::vector<std::string> words = absent_sjis_words(static_cast<std::size_t>(state.range(0)), 13);
    const std::vector<byte_view> list = views(words);
    for (auto _ : state) benchmark::DoNotOptimize(word_matcher(list));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_word_matcher_build)->Arg(10)->Arg(10000);

}  // namespace
}  // namespace ngscreen::bench
