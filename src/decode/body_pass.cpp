// body_pass.cpp — base64 by blocks with the cut and the sniffs behind each
// block, and the sniffs themselves: a filter on each needle's first and last
// bytes, sixteen or thirty-two positions a round, the few candidates
// compared whole; the bytes ORed together for the high-bit mark.
#include "decode/body_pass.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "decode/body_pass_paths.h"
#include "transform/transfer/base64.h"
#include "transform/transfer/base64_alphabet.h"

namespace ngscreen {

namespace {

constexpr byte esc = 0x1B;
constexpr std::string_view jis_escape = "\x1b$B";
constexpr std::string_view html_tags[] = {"<html>", "<Html>", "<HTML>"};
// How far before `from` a needle that ends at or after it may start.
constexpr std::size_t reach = 5;

std::size_t window_start(std::size_t from) { return from > reach ? from - reach : 0; }

#if NGSCREEN_HAVE_SSE2
// Whether a needle starts at `at`; sets its mark.
void check_at(byte_view text, std::size_t at, body_marks& marks) {
    const byte* p = text.data() + at;
    const std::size_t left = text.size() - at;
    if (p[0] == esc) {
        if (left >= 3 && std::memcmp(p, jis_escape.data(), 3) == 0) marks.jis_escape = true;
        return;
    }
    if (p[0] != '<' || left < 6 || p[5] != '>') return;
    for (const std::string_view tag : html_tags)
        if (std::memcmp(p + 1, tag.data() + 1, 4) == 0) marks.html_tag = true;
}

// The byte loop for the positions the wide rounds leave.
void sniff_rest(byte_view text, std::size_t at, body_marks& marks) {
    for (; at < text.size(); ++at) {
        if (text[at] >= 0x80) marks.high_byte = true;
        if (text[at] == esc || text[at] == '<') check_at(text, at, marks);
    }
}

#endif

bool all_marked(const body_marks& m) { return m.jis_escape && m.html_tag && m.high_byte; }

}  // namespace

void sniff_text_plain(byte_view text, std::size_t from, body_marks& marks) {
    if (from > text.size()) from = text.size();
    const byte_view window = text.subspan(window_start(from));
    if (!marks.jis_escape && contains(window, jis_escape)) marks.jis_escape = true;
    if (!marks.html_tag && contains_any(window, {html_tags[0], html_tags[1], html_tags[2]})) marks.html_tag = true;
    if (!marks.high_byte)
        for (const byte b : window)
            if (b >= 0x80) {
                marks.high_byte = true;
                break;
            }
}

#if NGSCREEN_HAVE_SSE2
void sniff_text_sse2(byte_view text, std::size_t from, body_marks& marks) {
    if (from > text.size()) from = text.size();
    const byte* const p = text.data();
    const std::size_t n = text.size();
    std::size_t i = window_start(from);
    __m128i high = _mm_setzero_si128();
    // A mark once set needs no more candidates: its filter is masked off.
    const auto wanted = [](bool marked) { return marked ? _mm_setzero_si128() : _mm_set1_epi8(-1); };
    __m128i want_jis = wanted(marks.jis_escape), want_html = wanted(marks.html_tag);
    for (; i + 16 + reach <= n; i += 16) {
        const __m128i v = simd::load16(p + i);
        high = _mm_or_si128(high, v);
        const __m128i jis = _mm_and_si128(simd::first_last_block(p + i, 2, esc, 'B'), want_jis);
        const __m128i html = _mm_and_si128(simd::first_last_block(p + i, 5, '<', '>'), want_html);
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(jis, html)));
        if (bits == 0) continue;
        for (; bits != 0; bits &= bits - 1) check_at(text, i + static_cast<std::size_t>(std::countr_zero(bits)), marks);
        want_jis = wanted(marks.jis_escape);
        want_html = wanted(marks.html_tag);
    }
    if (_mm_movemask_epi8(high) != 0) marks.high_byte = true;
    if (!all_marked(marks)) sniff_rest(text, i, marks);
}
#endif

#if NGSCREEN_HAVE_AVX2
namespace {

NGSCREEN_TARGET_AVX2 inline __m256i load32(const byte* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The 32 positions at `at` that hold `first` there and `last` `distance`
// bytes on, where `want` is all ones.
NGSCREEN_TARGET_AVX2 inline __m256i first_last32(const byte* at, std::size_t distance, __m256i first, __m256i last,
                                                 __m256i want) {
    return _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(load32(at), first), _mm256_cmpeq_epi8(load32(at + distance), last)), want);
}

NGSCREEN_TARGET_AVX2 inline __m256i wanted32(bool marked) {
    return marked ? _mm256_setzero_si256() : _mm256_set1_epi8(-1);
}

}  // namespace

NGSCREEN_TARGET_AVX2 void sniff_text_avx2(byte_view text, std::size_t from, body_marks& marks) {
    if (from > text.size()) from = text.size();
    const byte* const p = text.data();
    const std::size_t n = text.size();
    std::size_t i = window_start(from);
    __m256i high = _mm256_setzero_si256();
    __m256i want_jis = wanted32(marks.jis_escape), want_html = wanted32(marks.html_tag);
    const __m256i v_esc = _mm256_set1_epi8(static_cast<char>(esc)), v_b = _mm256_set1_epi8('B');
    const __m256i v_open = _mm256_set1_epi8('<'), v_close = _mm256_set1_epi8('>');
    for (; i + 32 + reach <= n; i += 32) {
        high = _mm256_or_si256(high, load32(p + i));
        const __m256i any = _mm256_or_si256(first_last32(p + i, 2, v_esc, v_b, want_jis),
                                            first_last32(p + i, 5, v_open, v_close, want_html));
        if (_mm256_testz_si256(any, any)) continue;
        for (unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(any)); bits != 0; bits &= bits - 1)
            check_at(text, i + static_cast<std::size_t>(std::countr_zero(bits)), marks);
        want_jis = wanted32(marks.jis_escape);
        want_html = wanted32(marks.html_tag);
    }
    if (_mm256_movemask_epi8(high) != 0) marks.high_byte = true;
    if (!all_marked(marks)) sniff_rest(text, i, marks);
}
#endif

void sniff_text(byte_view text, std::size_t from, body_marks& marks) {
    if (all_marked(marks)) return;
#if NGSCREEN_HAVE_AVX2
    if (simd::use_avx2()) return sniff_text_avx2(text, from, marks);
#endif
#if NGSCREEN_HAVE_SSE2
    if (simd::use_sse2()) return sniff_text_sse2(text, from, marks);
#endif
    sniff_text_plain(text, from, marks);
}

std::size_t decode_base64_text(std::span<byte> body, body_marks* marks, std::size_t block) {
    // A block of at least four bytes always moves on: a group it leaves
    // unfinished has at most three table characters.
    if (block < 4) block = 4;
    byte* const base = body.data();
    const std::size_t n = body.size();
    std::size_t s = 0;  // where the next block's input starts
    std::size_t w = 0;  // the text decoded so far: base[0 .. w), no zero byte in it
    // The output never passes the input (w <= s): each block decodes in
    // place, behind its own input.
    while (s < n) {
        // A rest of up to one and a half blocks is the last block.
        const bool last = n - s <= block + block / 2;
        const std::size_t e = last ? n : s + block;
        const byte_view in(base + s, e - s);
        // The last block finishes an unfinished group as decode_base64 does;
        // the others leave it to the next block, which the decoder reports.
        transform_result r;
        if (last) r.written = decode_base64(in, base + w), r.used = in.size();
        else r = decode_base64_whole_groups(in, base + w);
        std::size_t keep = r.written;
        const void* zero = keep > 0 ? std::memchr(base + w, 0, keep) : nullptr;
        if (zero) keep = static_cast<std::size_t>(static_cast<const byte*>(zero) - (base + w));
        if (marks) sniff_text(byte_view(base, w + keep), w, *marks);
        w += keep;
        if (zero || last) break;
        // The unfinished group's table characters (at most three, from
        // `used` on, untouched: the block's output ends before them) are
        // moved into a row just before the block's end, where the next
        // block starts; the bytes between them were outside the table,
        // which decoding skips anyway. w <= e - carry: nothing decoded is
        // overwritten.
        byte carried[3];
        std::size_t carry = 0;
        if (r.stop == transform_stop::open_group)
            for (std::size_t q = s + r.used; q < e && carry < 3; ++q)
                if (base64_values[base[q]] >= 0) carried[carry++] = base[q];
        for (std::size_t c = 0; c < carry; ++c) base[e - carry + c] = carried[c];
        s = e - carry;
    }
    return w;
}

}  // namespace ngscreen
