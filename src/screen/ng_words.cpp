// ng_words.cpp — splitting the list into words, and the verdict.
#include "screen/ng_words.h"

#include <algorithm>

#include "base/sjis_lead.h"
#include "screen/exit_status.h"
#include "platform/large_pages.h"
#include "transform/canonical/canonical_form.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/utf8_to_cp932.h"

namespace ngscreen {

namespace {

constexpr byte utf8_bom[] = {0xEF, 0xBB, 0xBF};

byte_view without_bom(byte_view text) {
    return starts_with(text, byte_view(utf8_bom, 3)) ? text.subspan(3) : text;
}

// Every byte a CP932 character: the one-byte ones, and lead-trail pairs the
// core's table has a character for.
bool is_cp932_text(byte_view w) {
    for (std::size_t i = 0; i < w.size();) {
        const byte b = w[i];
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            ++i;
        } else if (is_sjis_lead(b) && i + 1 < w.size() &&
                   unicode_from_cp932(static_cast<std::uint16_t>(b << 8 | w[i + 1])) != 0) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<byte_view> parse_ng_words(byte_view list_text) {
    list_text = without_bom(list_text);
    const std::size_t file_size = list_text.size();
    list_text = cut_at_zero(list_text);
    const bool ended_by_zero = list_text.size() < file_size;
    // One word a line at most: room for all of them at once, in large pages
    // for a long list (100,000 words take 1.6 MB of views).
    std::vector<byte_view> words;
    const std::size_t lines = static_cast<std::size_t>(std::count(list_text.begin(), list_text.end(), byte('\n'))) + 1;
    words.reserve(large_area_size(lines * sizeof(byte_view)) / sizeof(byte_view));
    advise_large_pages(words.data(), words.capacity() * sizeof(byte_view));
    std::size_t cursor = 0;
    while (cursor < list_text.size()) {
        const void* lf = std::memchr(list_text.data() + cursor, '\n', list_text.size() - cursor);
        if (!lf) {
            // The last line has no line end (an editor saved it so): it is
            // a word like the others, unless a zero byte cut the line short.
            if (!ended_by_zero) words.push_back(list_text.subspan(cursor));
            break;
        }
        const std::size_t nl = static_cast<std::size_t>(static_cast<const byte*>(lf) - list_text.data());
        // "\r\n" ends the line at its "\r": only the CR right before the LF.
        const bool crlf = nl > cursor && list_text[nl - 1] == '\r';
        const std::size_t end = crlf ? nl - 1 : nl;
        if (end == cursor) break;  // the first empty line ends the list
        words.push_back(list_text.subspan(cursor, end - cursor));
        cursor = nl + 1;
    }
    return words;
}

std::vector<list_line> read_list_lines(byte_view list_text, list_form form) {
    std::vector<list_line> lines;
    if (form == list_form::as_written) {
        const std::vector<byte_view> words = parse_ng_words(list_text);
        lines.reserve(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) lines.push_back({words[i], i + 1});
        return lines;
    }
    // Full-MIME mode: the same line ends and zero byte, empty lines skipped.
    list_text = without_bom(list_text);
    const std::size_t file_size = list_text.size();
    list_text = cut_at_zero(list_text);
    const bool ended_by_zero = list_text.size() < file_size;
    std::size_t cursor = 0, line = 0;
    while (cursor < list_text.size()) {
        ++line;
        const void* lf = std::memchr(list_text.data() + cursor, '\n', list_text.size() - cursor);
        if (!lf) {
            if (!ended_by_zero) lines.push_back({list_text.subspan(cursor), line});
            break;
        }
        const std::size_t nl = static_cast<std::size_t>(static_cast<const byte*>(lf) - list_text.data());
        const bool crlf = nl > cursor && list_text[nl - 1] == '\r';
        const std::size_t end = crlf ? nl - 1 : nl;
        if (end > cursor) lines.push_back({list_text.subspan(cursor, end - cursor), line});
        cursor = nl + 1;
    }
    return lines;
}

word_reading read_list_word(byte_view word) {
    word_reading r;
    if (std::all_of(word.begin(), word.end(), [](byte b) { return b < 0x80; })) return r;
    std::vector<byte> converted(word.size());
    const transform_result t = convert_utf8_to_cp932_exact(word, converted.data());
    if (t.stop != transform_stop::end) return r;  // not UTF-8, or a character CP932 lacks
    converted.resize(t.written);
    r.from_utf8 = std::move(converted);
    r.as_bytes = is_cp932_text(word);
    return r;
}

ng_list load_ng_list(std::vector<byte> list_text, list_form form) {
    ng_list list;
    list.text = std::move(list_text);
    const std::vector<list_line> lines = read_list_lines(list.text, form);
    list.list_words = lines.size();
    if (form == list_form::as_written) {
        list.words.reserve(lines.size());
        list.origins.reserve(lines.size());
        for (const list_line& l : lines) {
            list.words.push_back(l.word);
            list.origins.push_back({l.line, l.word, false});
        }
        list.matcher = word_matcher(list.words);
        return list;
    }
    // Every form is written into `forms`, sized once so that the views
    // taken at the end stay valid: each reading is never longer than its
    // word, and a word gives at most two.
    list.forms.reserve(2 * list.text.size());
    struct placed {
        std::size_t at, size;
    };
    std::vector<placed> places;
    places.reserve(lines.size());
    // A line read as UTF-8 is shown as UTF-8 whichever reading matched.
    const auto add_form = [&](byte_view bytes, const list_line& l, bool utf8) {
        const std::size_t at = list.forms.size();
        list.forms.insert(list.forms.end(), bytes.begin(), bytes.end());
        const std::span<byte> own(list.forms.data() + at, bytes.size());
        std::size_t size = canonicalize_cp932(own);
        // A control byte is nothing a reader sees, and one of them ends a
        // segment of the screening text: a word never holds one.
        size = static_cast<std::size_t>(
            std::remove_if(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(size),
                           [](byte c) { return (c < 0x20 && c != '\t') || c == 0x7F; }) -
            own.begin());
        list.forms.resize(at + size);
        // A second reading equal to the first adds nothing.
        if (!places.empty() && list.origins.back().line == l.line && places.back().size == size &&
            std::equal(list.forms.begin() + static_cast<std::ptrdiff_t>(places.back().at),
                       list.forms.begin() + static_cast<std::ptrdiff_t>(places.back().at + size),
                       list.forms.begin() + static_cast<std::ptrdiff_t>(at))) {
            list.forms.resize(at);
            return;
        }
        places.push_back({at, size});
        list.origins.push_back({l.line, l.word, utf8});
    };
    for (const list_line& l : lines) {
        const word_reading r = read_list_word(l.word);
        if (r.from_utf8) add_form(*r.from_utf8, l, true);
        if (r.as_bytes) add_form(l.word, l, r.from_utf8.has_value());
    }
    list.words.reserve(places.size());
    for (const placed& p : places) list.words.push_back(byte_view(list.forms.data() + p.at, p.size));
    list.matcher = word_matcher(list.words, word_bounds::whole_latin_words);
    return list;
}

ng_verdict match_ng_words(byte_view screening_text, const ng_list& list, bool japanese_seen,
                          bool find_first_in_list) {
    screening_text = cut_at_zero(screening_text);
    ng_verdict v{japanese_seen ? verdict_kind::accept : verdict_kind::reject, std::nullopt};
    if (find_first_in_list) {
        v.match = list.matcher.first_in_list_order(screening_text);
        v.found = v.match.has_value();
    } else {
        v.found = list.matcher.any_in(screening_text);
    }
    if (v.found) v.verdict = verdict_kind::reject;
    return v;
}

}  // namespace ngscreen
