// screen.cpp — one walk and one search.
#include "screen/screen.h"

#include "decode/mime_walker.h"
#include "decode/text_segments.h"
#include "platform/large_pages.h"
#include "transform/canonical/canonical_form.h"
#include "transform/transfer/line_ends.h"

namespace ngscreen {

screen_result screen_message(std::span<byte> message, const ng_list& list, const screen_options& options) {
    screen_result result;
    // A message stored with CRLF line ends is screened as the same message
    // with LF line ends: the walk splits header and body, parts and soft
    // line breaks at line feeds alone. Full-MIME mode makes the whole loaded
    // area ready in its own pass, zero bytes included (mime_walker.h).
    const bool full_mime = options.mode == screen_mode::full_mime;
    if (full_mime) message = message.first(prepare_mime_message(message));
    // Found in the same pass as the first "\r", the first zero byte ends
    // the text here, so that the walk need not look for it again.
    else message = message.first(cut_text_and_drop_cr(message));
    // The walk never appends more bytes than the message holds, but for the
    // second readings full-MIME mode keeps apart and appends last.
    result.text.reserve(large_area_size(message.size() + 1));
    advise_large_pages(result.text.data(), result.text.capacity());
    walk_context ctx{.out = result.text,
                     .tree = options.want_tree ? &result.tree : nullptr,
                     .tree_limit = options.tree_limit};
    result.walk_count =
        full_mime ? walk_mime_part(ctx, message, true, 0) : walk_iso2022jp_cut_part(ctx, message, true, 0);
    result.second_reading_bytes = ctx.second_reading_bytes;
    // Full-MIME mode: the text holds Japanese when a reader sees a kana or
    // a kanji in it, not any double-byte character (a curly quote, a ●).
    if (full_mime) ctx.japanese_seen = holds_kana_or_kanji(result.text);
    if (full_mime && options.canonical_form) {
        if (options.keep_text_before_canonical) result.text_before_canonical = result.text;
        result.text.resize(canonicalize_cp932(result.text));
        result.walk_count = result.text.size();
    }
    result.japanese_seen = ctx.japanese_seen;
    const ng_verdict v = match_ng_words(result.text, list, ctx.japanese_seen, options.find_first_in_list);
    result.too_deep = ctx.too_deep;
    result.tree_left_out = ctx.tree_left_out;
    result.verdict = ctx.too_deep ? verdict_kind::reject : v.verdict;
    result.match = v.match;
    // A word found is the reason even in a structure too deep to screen.
    if (v.found) result.reason = screen_reason::ng_word;
    else if (ctx.too_deep) result.reason = screen_reason::too_deep;
    else if (v.verdict == verdict_kind::reject) result.reason = screen_reason::no_japanese;
    else result.reason = screen_reason::japanese;
    return result;
}

}  // namespace ngscreen
