// outcome.cpp — one load, one call of the core, and the alignment check of
// the word that matched.
#include "explain/outcome.h"

#include "explain/mbox_split.h"
#include "base/ascii.h"
#include "decode/mime_header.h"
#include "platform/read_failure.h"
#include "platform/file_load.h"

namespace ngscreen::explain {

std::vector<byte> subject_of(byte_view text) {
    const std::size_t header_end = find_bytes(text, "\n\n");
    const byte_view header = header_end == npos ? text : text.first(header_end + 1);
    const std::optional<std::string> value = find_header_field(header, "Subject");
    if (!value) return {};
    const std::string_view shown = trim_ascii_space(*value);
    return std::vector<byte>(shown.begin(), shown.end());
}

message_outcome classify(const screen_result& result, const ng_list& list, const word_occurrences* occurrences) {
    message_outcome o;
    o.verdict = result.verdict;
    o.text_bytes = result.walk_count;
    o.subject = subject_of(cut_at_zero(result.text));
    // The screening looked for the first word in list order (screen_source
    // asks for it), so no match means no word occurs at all: most messages
    // hold none, and then the word by word scan is not needed.
    if (occurrences && result.match) o.occurring = occurrences->in(cut_at_zero(result.text));
    if (result.match) {
        o.reason = reason_kind::ng_word;
        o.word = result.match->word;
        o.offset = result.match->offset;
        // The search reads the text up to its first zero byte; so does the scan.
        const byte_view text = cut_at_zero(result.text);
        o.alignment = check_alignment(text, list.words[o.word], o.offset);
    } else {
        switch (result.reason) {
            case screen_reason::ng_word:  // a find in list order names the word: not reached
            case screen_reason::no_japanese: o.reason = reason_kind::no_japanese; break;
            case screen_reason::too_deep: o.reason = reason_kind::too_deep; break;
            case screen_reason::japanese: o.reason = reason_kind::japanese; break;
        }
    }
    return o;
}

message_outcome screen_source(const message_source& source, const ng_list& list, screen_mode mode,
                              const word_occurrences* occurrences) {
    const screen_options options{.find_first_in_list = true, .mode = mode};
    std::optional<screen_result> result;
    if (source.error.empty() && source.standard_input) {
        std::vector<byte> message(source.raw.begin(), source.raw.end());
        result = screen_message(message, list, options);
    } else if (source.error.empty() && source.mbox_index != 0) {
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
    return classify(*result, list, occurrences);
}

const char* reason_name(reason_kind r) {
    switch (r) {
        case reason_kind::ng_word: return "ng-word";
        case reason_kind::japanese: return "japanese";
        case reason_kind::no_japanese: return "no-japanese";
        case reason_kind::too_deep: return "too-deep";
        case reason_kind::unreadable: return "unreadable";
    }
    return "unreadable";
}


const char* verdict_name(const message_outcome& o) {
    if (o.reason == reason_kind::unreadable) return "error";
    return o.verdict == verdict_kind::reject ? "reject" : "accept";
}

}  // namespace ngscreen::explain
