// full_mime_bench.cc — the body stages of full-MIME mode, each path apart
// (plain, and AVX2 where the machine runs it), in MB/s of input: base64 of
// ISO-2022-JP mail text in 76-character lines (mime_transfer.h), that text
// converted from ISO-2022-JP (iso2022jp_to_cp932.h), and the same text in
// UTF-8 converted (utf8_to_cp932.h). Each path's output is checked against
// the plain path's before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "base/cpu_features.h"
#include "bench_inputs.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/iso2022jp_to_cp932_paths.h"
#include "transform/transfer/mime_transfer_paths.h"
#include "transform/charsets/utf8_to_cp932_paths.h"

namespace ngscreen::bench {
namespace {

using convert_fn = std::size_t (*)(byte_view, byte*, bool&);

// The Shift_JIS text as UTF-8, character by character.
std::string utf8_text(std::size_t size) {
    // A lead byte in 0x81 to 0x9F or 0xE0 to 0xFC that has a byte after it forms a 16-bit code,
    // lead byte high; any other byte is a code of its own.
    const std::string sjis = to_sjis(japanese_jis_text(size, 5));
    std::string out;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        std::uint16_t code = c;
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < sjis.size())
            code = static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(sjis[++i]));
        const char32_t u = unicode_from_cp932(code);
        // A code that unicode_from_cp932 gives 0 for is left out of the UTF-8 text.
        if (u == 0) continue;
        // One, two or three bytes cover every code point below 0x10000; for U+3042 the three bytes
        // are 0xE3 0x81 0x82.
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | u >> 6);
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | u >> 12);
            out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Marks the row skipped and returns false only when the wide path is asked for on a machine
// without AVX2; plain rows always run.
bool runs(bool wide, benchmark::State& state) {
    if (wide && !simd::machine_runs_avx2()) {
        state.SkipWithError("this machine does not run the AVX2 path");
        return false;
    }
    return true;
}

// Runs path and plain once each into separate buffers of in.size() + 1 bytes and skips the row if
// counts, bytes up to the count or flags differ; then only path is timed, reusing out and seen.
void run_converter(benchmark::State& state, const std::string& in, convert_fn plain, convert_fn path) {
    std::vector<byte> out(in.size() + 1), expected(in.size() + 1);
    bool seen = false, seen_plain = false;
    const std::size_t n = path(bytes_of(in), out.data(), seen);
    const std::size_t n_plain = plain(bytes_of(in), expected.data(), seen_plain);
    if (n != n_plain || !std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), expected.begin()) ||
        seen != seen_plain)
        state.SkipWithError("the path differs from the plain path");
    for (auto _ : state) {
        benchmark::DoNotOptimize(path(bytes_of(in), out.data(), seen));
        benchmark::ClobberMemory();
    }
    // Rates count input bytes, so stages whose output is shorter still compare on what they read.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// The base64 paths in the converters' form (no flag to set).
std::size_t base64_plain(byte_view in, byte* out, bool&) { return decode_base64_mime_plain(in, out); }
#if NGSCREEN_HAVE_AVX2
// Drops the flag like base64_plain, so the AVX2 MIME decoder fits convert_fn.
std::size_t base64_avx2(byte_view in, byte* out, bool&) { return decode_base64_mime_avx2(in, out); }
#endif

// The text is range(0) * 3 / 4 bytes, so its base64 is about range(0) before line feeds: 1 << 20
// gives 786,432 text bytes and about 1,048,576 characters.
void BM_full_mime_base64(benchmark::State& state, bool wide) {
    if (!runs(wide, state)) return;
    convert_fn path = base64_plain;
#if NGSCREEN_HAVE_AVX2
    if (wide) path = base64_avx2;
#endif
    const std::string in = base64_lines(japanese_jis_text(static_cast<std::size_t>(state.range(0)) * 3 / 4, 3), 76);
    run_converter(state, in, base64_plain, path);
}
// Plain and avx2 rows of each stage read the same seeded text, so their rates compare directly.
BENCHMARK_CAPTURE(BM_full_mime_base64, plain, false)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_full_mime_base64, avx2, true)->Arg(1 << 20)->Arg(32 << 20);

void BM_full_mime_iso2022jp(benchmark::State& state, bool wide) {
    if (!runs(wide, state)) return;
    convert_fn path = convert_iso2022jp_to_cp932_plain;
#if NGSCREEN_HAVE_AVX2
    if (wide) path = convert_iso2022jp_to_cp932_avx2;
#endif
    run_converter(state, japanese_jis_text(static_cast<std::size_t>(state.range(0)), 3),
                  convert_iso2022jp_to_cp932_plain, path);
}
BENCHMARK_CAPTURE(BM_full_mime_iso2022jp, plain, false)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_full_mime_iso2022jp, avx2, true)->Arg(1 << 20)->Arg(32 << 20);

// The UTF-8 input is built from Shift_JIS text of range(0) bytes, so its length differs wherever a
// two-byte character becomes three UTF-8 bytes.
void BM_full_mime_utf8(benchmark::State& state, bool wide) {
    if (!runs(wide, state)) return;
    convert_fn path = convert_utf8_to_cp932_plain;
#if NGSCREEN_HAVE_AVX2
    if (wide) path = convert_utf8_to_cp932_avx2;
#endif
    run_converter(state, utf8_text(static_cast<std::size_t>(state.range(0))), convert_utf8_to_cp932_plain, path);
}
BENCHMARK_CAPTURE(BM_full_mime_utf8, plain, false)->Arg(1 << 20)->Arg(32 << 20);
BENCHMARK_CAPTURE(BM_full_mime_utf8, avx2, true)->Arg(1 << 20)->Arg(32 << 20);

}  // namespace
}  // namespace ngscreen::bench
