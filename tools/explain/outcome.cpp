// outcome.cpp — one load, one call of the core, and the alignment check of
// the word that matched.
#include "explain/outcome.h"

#include "explain/mbox_split.h"
#include "explain/read_failure.h"
#include "screen/exit_status.h"
#include "screen/file_load.h"

namespace ngscreen::explain {

message_outcome classify(const screen_result& result, const ng_list& list) {
    message_outcome o;
    o.verdict = result.verdict;
    o.text_bytes = result.walk_count;
    if (result.match) {
        o.reason = reason_kind::ng_word;
        o.word = result.match->word;
        o.offset = result.match->offset;
        // The search reads the text up to its first zero byte; so does the scan.
        const byte_view text = cut_at_zero(result.text);
        o.alignment = check_alignment(text, character_starts(text), list.words[o.word], o.offset);
    } else {
        o.reason = result.verdict == exit_accept ? reason_kind::japanese : reason_kind::no_japanese;
    }
    return o;
}

std::optional<std::vector<byte>> load_message(const message_source& source) {
    if (!source.error.empty()) return std::nullopt;
    if (source.mbox_index != 0) return unescape_mbox_message(source.raw);
    return load_file(source.path);
}

message_outcome screen_source(const message_source& source, const ng_list& list) {
    std::optional<std::vector<byte>> message = load_message(source);
    if (!message) {
        message_outcome o;
        o.reason = reason_kind::unreadable;
        o.error = source.error.empty() ? read_failure_reason(source.path) : source.error;
        return o;
    }
    const screen_result result = screen_message(*message, list, screen_options{true, false});
    return classify(result, list);
}

const char* reason_name(reason_kind r) {
    switch (r) {
        case reason_kind::ng_word: return "ng-word";
        case reason_kind::japanese: return "japanese";
        case reason_kind::no_japanese: return "no-japanese";
        case reason_kind::unreadable: return "unreadable";
    }
    return "unreadable";
}

const char* verdict_name(const message_outcome& o) {
    if (o.reason == reason_kind::unreadable) return "error";
    return o.verdict == exit_reject ? "reject" : "accept";
}

}  // namespace ngscreen::explain
