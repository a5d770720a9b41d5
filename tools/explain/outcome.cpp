// outcome.cpp — one load, one call of the core, and the alignment check of
// the word that matched.
#include "explain/outcome.h"

#include "explain/mbox_split.h"
#include "explain/read_failure.h"
#include "platform/file_load.h"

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
        o.alignment = check_alignment(text, list.words[o.word], o.offset);
    } else {
        o.reason = result.verdict == verdict_kind::accept ? reason_kind::japanese : reason_kind::no_japanese;
    }
    return o;
}

message_outcome screen_source(const message_source& source, const ng_list& list, bool full_mime) {
    const screen_options options{.find_first_in_list = true, .want_tree = false, .full_mime = full_mime};
    std::optional<screen_result> result;
    if (source.error.empty() && source.mbox_index != 0) {
        std::vector<byte> message = unescape_mbox_message(source.raw);
        result = screen_message(message, list, options);
    } else if (source.error.empty()) {
        // Read as the filter reads a message: into an area that the walk
        // then uses as scratch.
        if (std::optional<file_bytes> message = load_file_bytes(source.path))
            result = screen_message(message->bytes(), list, options);
    }
    if (!result) {
        message_outcome o;
        o.reason = reason_kind::unreadable;
        o.error = source.error.empty() ? read_failure_reason(source.path) : source.error;
        return o;
    }
    return classify(*result, list);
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
    return o.verdict == verdict_kind::reject ? "reject" : "accept";
}

}  // namespace ngscreen::explain
