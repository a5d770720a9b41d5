// list_convert.cpp — line by line: split, convert, append.
#include "list/list_convert.h"

#include "inspect/cp932_text.h"

namespace ngscreen::list {

// The output is never longer than the input plus one byte. Each kept line gives its word plus one
// "\n", and only a last line without a line end gains a byte. For example, "ab" gives "ab\n",
// three bytes from two.
list_conversion convert_word_list(byte_view text, bool cp932_input) {
    list_conversion result;
    if (starts_with(text, bytes_of("\xEF\xBB\xBF"))) text = text.subspan(3);
    result.list.reserve(text.size() + 1);
    std::size_t cursor = 0, line = 0;
    while (cursor < text.size()) {
        ++line;
        const void* lf = std::memchr(text.data() + cursor, '\n', text.size() - cursor);
        const std::size_t nl = lf ? static_cast<std::size_t>(static_cast<const byte*>(lf) - text.data()) : text.size();
        std::size_t end = nl;
        // A carriage return is dropped only when an LF follows it. A last line "ab\r" with no LF
        // keeps the "\r", and the check below then fails it at byte 3.
        if (lf && end > cursor && text[end - 1] == '\r') --end;
        const byte_view word = text.subspan(cursor, end - cursor);
        // On a last line without a line end, nl is text.size(), so the cursor moves past the end
        // and the loop stops.
        cursor = nl + 1;
        // A line of only "\r\n" is empty too once its CR is dropped, so it counts as a dropped
        // empty line and not as a word.
        if (word.empty()) {
            ++result.empty_lines_dropped;
            continue;
        }
        for (std::size_t i = 0; i < word.size(); ++i)
            if (word[i] == '\r') {
                // Any carriage return left inside a word stops the whole conversion. The list
                // built so far is cleared, so a failure never returns a partial list.
                result.failure = conversion_failure{
                    line, "a carriage return at byte " + std::to_string(i + 1) +
                              " is no line end (lines end in LF or CRLF)"};
                result.list.clear();
                return result;
            }
        if (cp932_input) {
            // Shift_JIS input is copied byte for byte; only the line rules above apply to it.
            result.list.insert(result.list.end(), word.begin(), word.end());
            result.list.push_back('\n');
            result.source_lines.push_back(line);
            ++result.words;
            continue;
        }
        const cp932_conversion converted = utf8_to_cp932(word);
        if (converted.stopped_at) {
            const text_char& bad = *converted.stopped_at;
            // A valid character has no CP932 code. An invalid one is bytes that are not UTF-8, and
            // its offset is zero-based, hence +1 for the message.
            result.failure = conversion_failure{
                line, bad.valid ? describe_char(word, bad) + " has no CP932 code"
                                : describe_char(word, bad) + " at byte " + std::to_string(bad.offset + 1) +
                                      " is no UTF-8"};
            result.list.clear();
            return result;
        }
        result.list.insert(result.list.end(), converted.bytes.begin(), converted.bytes.end());
        result.list.push_back('\n');
        result.source_lines.push_back(line);
        ++result.words;
    }
    return result;
}

}  // namespace ngscreen::list
