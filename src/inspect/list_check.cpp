// list_check.cpp — the lines of the list by the filter's own line-end rule,
// the words the filter takes from them, and each test in turn.
#include "inspect/list_check.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "inspect/cp932_text.h"
#include "inspect/header_sample.h"
#include "screen/ng_words.h"
#include "inspect/word_containment.h"
#include "base/sjis_lead.h"
#include "transform/canonical/canonical_form.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/jis_to_sjis.h"

namespace ngscreen::list {

// Maps each kind to the label format_finding prints.
const char* finding_name(finding_kind kind) {
    switch (kind) {
        case finding_kind::empty: return "empty";
        case finding_kind::byte_order_mark: return "byte-order-mark";
        case finding_kind::zero_byte: return "zero-byte";
        case finding_kind::list_end: return "list-end";
        case finding_kind::unused: return "unused";
        case finding_kind::utf8: return "utf-8";
        case finding_kind::euc_jp: return "euc-jp";
        case finding_kind::cut_word: return "cut-word";
        case finding_kind::not_cp932: return "not-cp932";
        case finding_kind::only_space: return "only-space";
        case finding_kind::leading_space: return "leading-space";
        case finding_kind::trailing_space: return "trailing-space";
        case finding_kind::carriage_return: return "carriage-return";
        case finding_kind::control_byte: return "control-byte";
        case finding_kind::duplicate: return "duplicate";
        case finding_kind::redundant: return "redundant";
        case finding_kind::header_word: return "header-word";
        case finding_kind::short_word: return "short-word";
        case finding_kind::same_canonical: return "same-canonical";
        case finding_kind::space_between: return "space-between";
    }
    // Reached only for a value that is none of the enumerators, such as an integer cast to
    // finding_kind.
    return "?";
}

// The kinds blocking_findings collects: a list with these has words that are never read, never
// match, or match nearly every message. Every other kind, including any kind added later and not
// listed here, falls to the default and counts as tidy.
bool blocks_list(finding_kind kind) {
    switch (kind) {
        case finding_kind::empty:
        case finding_kind::byte_order_mark:
        case finding_kind::zero_byte:
        case finding_kind::list_end:
        case finding_kind::utf8:
        case finding_kind::euc_jp:
        case finding_kind::cut_word:
        case finding_kind::not_cp932:
        case finding_kind::only_space:
        case finding_kind::header_word:
            return true;
        default:
            return false;
    }
}

// Together with tidy_findings this splits report.findings in two: each finding lands in exactly
// one of them, in its original order.
std::vector<list_finding> blocking_findings(const list_report& report) {
    std::vector<list_finding> found;
    for (const list_finding& f : report.findings)
        if (blocks_list(f.kind)) found.push_back(f);
    return found;
}

std::vector<list_finding> tidy_findings(const list_report& report) {
    std::vector<list_finding> found;
    for (const list_finding& f : report.findings)
        if (!blocks_list(f.kind)) found.push_back(f);
    return found;
}

std::string format_finding(const std::string& list_name, const list_finding& f) {
    return list_name + ":" + std::to_string(f.line) + ": " + finding_name(f.kind) + ": \"" + f.word + "\": " +
           f.detail;
}

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// One line of the file as the filter splits lines: up to "\n", the "\r"
// right before it not included.
struct raw_line {
    // Offsets into the text given to split_lines (check_list passes the body after the mark), not
    // into the file.
    std::size_t start = 0, end = 0;  // the word's bytes: [start, end)
    std::size_t next = 0;            // where the next line begins
    bool has_end = false;            // false: the last line, without a line end
};

// Only "\n" ends a line; a "\r" right before it is dropped from the word, any other "\r" stays in
// it. Text ending in "\n" gives no empty line after it, and empty text gives no lines. Example:
// "a\r\nb" gives {0, 1, 3, true} and {3, 4, 4, false}.
std::vector<raw_line> split_lines(byte_view text) {
    std::vector<raw_line> lines;
    std::size_t cursor = 0;
    while (cursor < text.size()) {
        const void* lf = std::memchr(text.data() + cursor, '\n', text.size() - cursor);
        if (!lf) {
            lines.push_back({cursor, text.size(), text.size(), false});
            break;
        }
        const std::size_t nl = static_cast<std::size_t>(static_cast<const byte*>(lf) - text.data());
        // The nl > cursor test keeps an empty line from looking back at the byte that ended the
        // line before it.
        const bool crlf = nl > cursor && text[nl - 1] == '\r';
        lines.push_back({cursor, crlf ? nl - 1 : nl, nl + 1, true});
        cursor = nl + 1;
    }
    return lines;
}

// plural(1, "line", "lines") gives "1 line"; 0 and 2 give "0 lines" and "2 lines".
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// ASCII space, tab and the ideographic space U+3000; a byte that is not a character never counts.
bool is_space_char(const text_char& c) {
    return c.valid && (c.code == ' ' || c.code == '\t' || c.code == 0x3000);
}

// The CP932 bytes of an EUC-JP word, when it reads as one (see the header).
struct euc_reading {
    std::vector<byte> cp932;
    bool odd_as_cp932 = false;  // a byte from 0xE0, or a pair of rows 1-8
};

// ASCII passes as it is, 8E plus A1-DF is half-width katakana, and two bytes A1-FE are a JIS pair
// turned into Shift_JIS. Any other byte, or a pair CP932 has no character for, rejects the
// reading. So does a word without a single pair, which keeps ASCII-only or katakana-only words
// from counting as EUC-JP.
std::optional<euc_reading> read_as_euc_jp(byte_view w) {
    euc_reading r;
    bool pair_seen = false;
    for (std::size_t i = 0; i < w.size();) {
        const byte b = w[i];
        if (b < 0x80) {
            r.cp932.push_back(b);
            ++i;
        } else if (b == 0x8E && i + 1 < w.size() && w[i + 1] >= 0xA1 && w[i + 1] <= 0xDF) {
            r.cp932.push_back(w[i + 1]);  // half-width katakana: the same byte in CP932
            i += 2;
        } else if (b >= 0xA1 && b <= 0xFE && i + 1 < w.size() && w[i + 1] >= 0xA1 && w[i + 1] <= 0xFE) {
            // Clearing the high bit of each EUC byte gives the JIS row and cell bytes 0x21-0x7E.
            const byte jis[2] = {static_cast<byte>(b & 0x7F), static_cast<byte>(w[i + 1] & 0x7F)};
            byte sjis[2];
            bool unused = false;
            convert_jis_pair(jis, sjis, unused);
            if (unicode_from_cp932(static_cast<std::uint16_t>(sjis[0] << 8 | sjis[1])) == 0) return std::nullopt;
            // A lead of A1-A8 is JIS rows 1-8 (row = lead - 0xA0). Such a pair, or any byte from
            // 0xE0, lets the caller take the word as EUC-JP even when its bytes also decode as
            // CP932.
            if (b <= 0xA8 || b >= 0xE0 || w[i + 1] >= 0xE0) r.odd_as_cp932 = true;
            r.cp932.push_back(sjis[0]);
            r.cp932.push_back(sjis[1]);
            pair_seen = true;
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    if (!pair_seen) return std::nullopt;
    return r;
}

// Where a word ends half-way through a UTF-8 character: the length of the
// valid text before a last sequence cut short, or npos.
std::size_t utf8_cut_at(byte_view w) {
    // Walks back over up to three continuation bytes to the last lead byte; `need` is the sequence
    // length that byte announces, 0 for ASCII or a byte that leads nothing. Example: E3 81 82 E3
    // 81 ("あ" and a cut "い"): back 1 is a continuation, back 2 is E3 with need 3 > 2, and E3 81 82
    // decodes as non-ASCII UTF-8, so the result is 3.
    for (std::size_t back = 1; back <= 3 && back <= w.size(); ++back) {
        const byte b = w[w.size() - back];
        if (b >= 0x80 && b < 0xC0) continue;  // a continuation byte: look further back
        const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        // The last sequence is complete, or its lead starts no sequence: nothing was cut.
        if (need <= back) return npos;
        const byte_view before = w.first(w.size() - back);
        const std::vector<text_char> chars = decode_utf8(before);
        const bool non_ascii = std::any_of(chars.begin(), chars.end(), [](const text_char& c) { return c.code >= 0x80; });
        // Requiring valid, non-ASCII UTF-8 before the cut keeps a stray high byte at the end of
        // ASCII or CP932 text from being called a cut UTF-8 character.
        return all_valid(chars) && non_ascii ? before.size() : npos;
    }
    return npos;
}

// A line not read as a word, shown as UTF-8 when it is UTF-8 text, else
// as CP932.
std::string show_line(byte_view line) {
    const std::vector<text_char> as_utf8 = decode_utf8(line);
    const bool non_ascii = std::any_of(as_utf8.begin(), as_utf8.end(), [](const text_char& c) { return c.code >= 0x80; });
    // ASCII-only lines read the same in both encodings, so they are shown through CP932.
    return non_ascii && all_valid(as_utf8) ? show_utf8(line) : show_cp932(line);
}

// ASCII white space only; lost_space counts the ideographic space 81 40 by itself.
bool is_space_byte(byte c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Whether the canonical form removed white space: the word less its
// spaces is no longer than the form. (The form removes nothing else but
// marks joined to kana, which shorten both alike.)
bool lost_space(byte_view word, const std::vector<byte>& form) {
    // Walks the word character by character in CP932, so a trail byte is never counted, and 81 40
    // counts as one space. Example: "A B" has one space; if its form is "AB", the form has none
    // and the result is true.
    std::size_t spaces = 0, form_spaces = 0;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (is_space_byte(word[k])) ++spaces;
        if (word[k] == 0x81 && k + 1 < word.size() && word[k + 1] == 0x40) ++spaces, ++k;  // ideographic space
        else if (is_sjis_lead(word[k])) ++k;
    }
    for (const byte c : form)
        if (is_space_byte(c)) ++form_spaces;
    return form_spaces < spaces;
}

// Appends to the report it is given. Per word, one of the two encoding checks runs first and
// returns the text the later findings show.
struct word_checker {
    byte_view text;
    list_report& report;
    list_form form;

    void add(std::size_t line, finding_kind kind, std::string word, std::string detail) {
        report.findings.push_back({line, kind, std::move(word), std::move(detail)});
    }

    // A CP932 lead byte at the end of the word: the second byte is missing.
    bool check_cut_cp932(std::size_t line, byte_view w, const std::string& shown_word) {
        const std::vector<text_char> chars = decode_cp932(w);
        // Only when the last unit is a lone invalid byte in the word's last position that could
        // begin a double-byte character; an invalid byte anywhere else is left to
        // report_not_cp932.
        if (chars.empty() || chars.back().valid || chars.back().offset + 1 != w.size() || !is_sjis_lead(w.back()))
            return false;
        add(line, finding_kind::cut_word, shown_word,
            "ends in " + hex_bytes(w.last(1)) +
                ", the first byte of a double-byte character without its second: the file was cut short or "
                "read while it was written, and this fragment would match every character that begins with "
                "that byte");
        return true;
    }

    void report_not_cp932(std::size_t line, byte_view w, const std::string& shown_word) {
        const std::vector<text_char> as_cp932 = decode_cp932(w);
        std::string bad;
        for (const text_char& c : as_cp932)
            if (!c.valid) {
                // Names only the first bad byte, counted from 1: "A" followed by 80 gives "byte 80
                // at byte 2".
                bad = "byte " + hex_bytes(w.subspan(c.offset, 1)) + " at byte " + std::to_string(c.offset + 1);
                break;
            }
        add(line, finding_kind::not_cp932, shown_word,
            bad + " is no CP932 character" + (form == list_form::canonical ? " and the word is no UTF-8" : "") +
                ": the word is broken, and Japanese mail never holds it");
    }

    // The ISO-2022-JP mode: utf-8, euc-jp, cut-word, not-cp932: at most one
    // of them, the first that holds. Gives the word as it reads in the
    // encoding it was found to be in, for the findings after this one.
    std::string check_encoding(std::size_t line, byte_view w, const std::string& shown_word) {
        const std::vector<text_char> as_cp932 = decode_cp932(w);
        const bool valid_cp932 = all_valid(as_cp932);
        const std::vector<text_char> as_utf8 = decode_utf8(w);
        bool non_ascii = false, long_char = false;
        for (const text_char& c : as_utf8) {
            non_ascii |= c.code >= 0x80;
            long_char |= c.length >= 3;
        }
        // Taken as UTF-8 when it decodes as UTF-8, has a non-ASCII character, and either holds a
        // character of three or more bytes (kana and kanji take three) or is no CP932. Two-byte
        // UTF-8 that is also valid CP932 goes on to the CP932 checks. Example: E3 81 82 is "あ" and
        // becomes a utf-8 finding.
        if (all_valid(as_utf8) && non_ascii && (long_char || !valid_cp932)) {
            const cp932_conversion converted = utf8_to_cp932(w);
            std::string detail =
                "UTF-8 word: the ISO-2022-JP mode compares it byte for byte and will never find it in converted "
                "text; convert the list (ngscreen-list convert) or screen in full-MIME mode, which reads it; ";
            if (converted.stopped_at)
                detail += "CP932 has no " + describe_char(w, *converted.stopped_at) + ", so the word cannot be written at all";
            else
                detail += "in CP932 it is " + hex_bytes(converted.bytes);
            add(line, finding_kind::utf8, show_utf8(w), detail);
            return show_utf8(w);
        }
        // EUC-JP is tried before the cut and not-cp932 checks, so an EUC-JP word that is invalid
        // as CP932 gets one finding, not two.
        if (const std::optional<std::string> euc = check_euc_jp(line, w, valid_cp932)) return *euc;
        if (!valid_cp932 && !check_cut_cp932(line, w, shown_word)) report_not_cp932(line, w, shown_word);
        return shown_word;
    }

    std::optional<std::string> check_euc_jp(std::size_t line, byte_view w, bool valid_cp932) {
        const std::optional<euc_reading> euc = read_as_euc_jp(w);
        // A word that is valid CP932 counts as EUC-JP only with a pair marked odd; otherwise it
        // stays CP932 and gets no finding here.
        if (!euc || (valid_cp932 && !euc->odd_as_cp932)) return std::nullopt;
        add(line, finding_kind::euc_jp, show_cp932(euc->cp932),
            "saved in EUC-JP, so it never matches: the filter compares CP932 bytes; in CP932 it is " +
                hex_bytes(euc->cp932) + "; save the list as UTF-8");
        return show_cp932(euc->cp932);
    }

    // Full-MIME mode, for a word it does not read as UTF-8 (read_list_word):
    // a UTF-8 character CP932 lacks, a UTF-8 character cut short on an open
    // last line, EUC-JP, a cut CP932 character, bytes of no character.
    std::string check_encoding_full(std::size_t line, byte_view w, const std::string& shown_word, bool open_last) {
        const std::vector<text_char> as_utf8 = decode_utf8(w);
        if (all_valid(as_utf8)) {
            const cp932_conversion converted = utf8_to_cp932(w);
            // Only a valid character that CP932 lacks is reported as utf-8 here; any other stop
            // falls through to the checks below.
            if (converted.stopped_at && converted.stopped_at->valid) {
                add(line, finding_kind::utf8, show_utf8(w),
                    "CP932 has no " + describe_char(w, *converted.stopped_at) +
                        ": full-MIME mode searches CP932, so this word can never be found");
                return show_utf8(w);
            }
        }
        const bool valid_cp932 = all_valid(decode_cp932(w));
        // Only the last word of a file whose last line has no line end is tested for a cut UTF-8
        // character. The finding shows the intact part as UTF-8 and the left-over bytes as \xHH.
        if (open_last) {
            if (const std::size_t cut = utf8_cut_at(w); cut != npos) {
                add(line, finding_kind::cut_word, show_utf8(w.first(cut)) + show_cp932(w.subspan(cut)),
                    "the last line has no line end and ends half-way through a UTF-8 character: the file was cut "
                    "short or read while it was written");
                return show_utf8(w.first(cut));
            }
        }
        if (const std::optional<std::string> euc = check_euc_jp(line, w, valid_cp932)) return *euc;
        if (!valid_cp932 && !check_cut_cp932(line, w, shown_word)) report_not_cp932(line, w, shown_word);
        return shown_word;
    }

    void check_spaces(std::size_t line, byte_view w, const std::string& shown_word) {
        const std::vector<text_char> chars = decode_cp932(w);
        // only_space returns at once, so a word of spaces never also gets leading-space or
        // trailing-space; a word such as " A " gets both of those.
        if (std::all_of(chars.begin(), chars.end(), is_space_char)) {
            add(line, finding_kind::only_space, shown_word,
                "only white space: it matches nearly every message (every header holds spaces)");
            return;
        }
        if (is_space_char(chars.front()))
            add(line, finding_kind::leading_space, shown_word,
                "begins with white space, which must then stand in the message too");
        if (is_space_char(chars.back()))
            add(line, finding_kind::trailing_space, shown_word,
                "ends in white space, which must then stand in the message too");
    }
};

}  // namespace

// Tried in order: a UTF-16 byte-order mark, UTF-8 (after any UTF-8 mark), EUC-JP, then CP932 or
// unknown. ASCII-only text decodes as UTF-8 and returns utf8.
list_encoding guess_list_encoding(byte_view text) {
    if (starts_with(text, bytes_of("\xFF\xFE")) || starts_with(text, bytes_of("\xFE\xFF"))) return list_encoding::utf16;
    if (starts_with(text, bytes_of(utf8_bom))) text = text.subspan(3);
    if (all_valid(decode_utf8(text))) return list_encoding::utf8;
    const bool valid_cp932 = all_valid(decode_cp932(text));
    // EUC-JP by lines, so that a pair never spans a line end.
    bool euc = true, pair_seen = false, odd = false;
    for (const raw_line& l : split_lines(text)) {
        const byte_view line = text.subspan(l.start, l.end - l.start);
        if (std::all_of(line.begin(), line.end(), [](byte b) { return b < 0x80; })) continue;
        const std::optional<euc_reading> r = read_as_euc_jp(line);
        if (!r) {
            euc = false;
            break;
        }
        pair_seen = true;
        odd |= r->odd_as_cp932;
    }
    // The same rule as check_euc_jp: EUC-JP wins over valid CP932 only when some pair is odd as
    // CP932.
    if (euc && pair_seen && (!valid_cp932 || odd)) return list_encoding::euc_jp;
    return valid_cp932 ? list_encoding::cp932 : list_encoding::unknown;
}

std::string show_list_word(byte_view w, bool first_line) {
    if (first_line && starts_with(w, bytes_of(utf8_bom))) return "\\uFEFF" + show_cp932(w.subspan(3));
    return show_cp932(w);
}

// File-wide findings come first (UTF-16 mark, zero byte or early end, no word), then each word in
// turn, then containment across all words; the closing sort orders the findings by line.
list_report check_list(byte_view text, list_form form) {
    list_report report;
    word_checker checker{text, report, form};
    // Lines are counted after a UTF-8 byte-order mark, as the readers do.
    const byte_view body = starts_with(text, bytes_of(utf8_bom)) ? text.subspan(3) : text;
    const std::vector<list_line> words = read_list_lines(text, form);
    const std::vector<raw_line> lines = split_lines(body);
    report.words = words.size();
    // A file of a single line without a line end is not counted as open.
    report.last_line_open = lines.size() > 1 && !lines.back().has_end;
    const auto line_bytes = [&](const raw_line& l) { return body.subspan(l.start, l.end - l.start); };

    if (starts_with(text, bytes_of("\xFF\xFE")) || starts_with(text, bytes_of("\xFE\xFF"))) {
        checker.add(1, finding_kind::byte_order_mark, "",
                    "the file begins with a UTF-16 byte-order mark: the list is saved in UTF-16, whose zero "
                    "bytes end it at once; save it as UTF-8");
    }

    // Where the words end, and why: the first line the mode does not use.
    const std::size_t zero = [&] {
        // The first zero byte in the body, or npos.
        const void* z = std::memchr(body.data(), 0, body.size());
        return z ? static_cast<std::size_t>(static_cast<const byte*>(z) - body.data()) : npos;
    }();
    const std::size_t n = words.size();
    const auto below_words = [&](std::size_t from) {
        std::size_t count = 0;
        // Counts the lines from `from` on that are not empty.
        for (std::size_t i = from; i < lines.size(); ++i) count += lines[i].start != lines[i].end;
        return count;
    };
    std::size_t stop_index = npos;  // in `lines`
    if (form == list_form::as_written) {
        // In this mode the words are the lines before the stop, so the first line not used is
        // index n; when every line is a word there is no stop.
        if (n < lines.size()) stop_index = n;  // its words are the lines before the stop
    } else if (zero != npos) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (zero < lines[i].next) {
                stop_index = i;
                break;
            }
    }
    if (stop_index != npos) {
        const raw_line& stop = lines[stop_index];
        // All lines after the stop, empty ones included.
        const std::size_t below = lines.size() - stop_index - 1;
        std::string why_unused;
        // A zero byte in the stop line is reported before an empty line would be.
        if (zero != npos && zero < stop.next) {
            checker.add(stop_index + 1, finding_kind::zero_byte, show_cp932(line_bytes(stop)),
                        "a zero byte (byte " + std::to_string(zero - stop.start + 1) +
                            " of the line) ends the list: this line and the " + plural(below, "line", "lines") +
                            " below it are never used");
            why_unused = "after the zero byte on line " + std::to_string(stop_index + 1);
        } else if (stop.has_end && stop.start == stop.end && below_words(stop_index + 1) > 0) {
            // Empty lines at the very end of the file lose nothing: only an
            // empty line with words below it is a finding.
            const std::size_t unused_words = below_words(stop_index + 1);
            checker.add(stop_index + 1, finding_kind::list_end, "",
                        "the list ends early at line " + std::to_string(stop_index + 1) + ": the " +
                            plural(unused_words, "word", "words") + " below it " +
                            (unused_words == 1 ? "is" : "are") + " not used (the ISO-2022-JP mode stops at the first empty line; full-MIME mode "
                            "skips empty lines); remove the empty line");
            why_unused = "below the empty line on line " + std::to_string(stop_index + 1);
        }
        // When neither cause holds (for example only empty lines follow), no line is reported as
        // unused.
        if (!why_unused.empty())
            for (std::size_t i = stop_index + 1; i < lines.size(); ++i)
                if (lines[i].start != lines[i].end)
                    checker.add(i + 1, finding_kind::unused, show_line(line_bytes(lines[i])),
                                why_unused + ": never used");
    }

    // No word at all, and no zero byte or empty line above said why.
    if (words.empty() && std::none_of(report.findings.begin(), report.findings.end(), [](const list_finding& f) {
            return f.kind == finding_kind::zero_byte || f.kind == finding_kind::list_end;
        }))
        checker.add(1, finding_kind::empty, "",
                    "the list holds no word: it never matches (a file emptied by mistake, or a list that ends "
                    "before its first line)");

    // Each word the mode uses, in the CP932 it searches (a UTF-8 word read
    // as UTF-8 in full-MIME mode: its conversion).
    std::vector<std::vector<byte>> cp932_forms(n);
    // How each word is shown; the redundant findings quote the shorter word from here.
    std::vector<std::string> shown(n);
    // The keys view the bytes in cp932_forms, which is sized once before the loop and never
    // resized, so the views keep pointing at them.
    std::unordered_map<std::string_view, std::size_t> first_line;  // word -> its first line
    std::unordered_map<std::string, std::size_t> first_canonical;   // canonical form -> its first line
    // Only plain words take part in containment.
    std::vector<bool> plain(n, false);  // neither a duplicate nor only white space
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t line = words[i].line;
        const byte_view w = words[i].word;
        std::string shown_word = show_cp932(w);
        if (form == list_form::canonical) {
            word_reading reading = read_list_word(w);
            if (reading.from_utf8) {
                cp932_forms[i] = std::move(*reading.from_utf8);
                shown_word = show_utf8(w);
            } else {
                cp932_forms[i].assign(w.begin(), w.end());
                // The last word, on the last line, of a file whose last line has no line end.
                const bool open_last = report.last_line_open && i + 1 == n && line == lines.size();
                shown_word = checker.check_encoding_full(line, w, shown_word, open_last);
            }
        } else {
            cp932_forms[i].assign(w.begin(), w.end());
            shown_word = checker.check_encoding(line, w, shown_word);
        }
        shown[i] = shown_word;
        // The form that is searched: for a UTF-8 word read as UTF-8 in full-MIME mode, its CP932
        // conversion. The duplicate, header and short tests all compare this form.
        const byte_view c = cp932_forms[i];
        const std::size_t before = report.findings.size();
        checker.check_spaces(line, c, shown_word);
        // check_spaces adds nothing after only_space, so the last finding tells whether the word
        // was only white space.
        const bool only_space = report.findings.size() > before &&
                                report.findings.back().kind == finding_kind::only_space;
        if (std::find(w.begin(), w.end(), byte('\r')) != w.end())
            checker.add(line, finding_kind::carriage_return, shown_word,
                        "a carriage return inside the word (only the one right before the line feed ends a "
                        "line): it must then stand in the message too");
        // Tab and carriage return are left out here: tab counts as a space, and a carriage return
        // has its own finding.
        if (std::any_of(c.begin(), c.end(), [](byte b) { return (b < 0x20 && b != '\t' && b != '\r') || b == 0x7F; }))
            checker.add(line, finding_kind::control_byte, shown_word,
                        "a control byte inside the word, which no reader sees: the ISO-2022-JP mode needs it in "
                        "the message, and full-MIME mode leaves it out of the word");
        // Exact bytes, so in full-MIME mode a UTF-8 word and the CP932 word it converts to are
        // duplicates.
        const auto [at, inserted] = first_line.emplace(as_chars(c), line);
        if (!inserted) {
            checker.add(line, finding_kind::duplicate, shown_word,
                        "the same word as line " + std::to_string(at->second));
        } else if (!only_space) {
            plain[i] = true;
        }
        // The canonical form full-MIME mode searches.
        std::vector<byte> canonical(c.begin(), c.end());
        // canonicalize_cp932 rewrites the bytes in place and returns the new length.
        canonical.resize(canonicalize_cp932(canonical));
        if (lost_space(c, canonical))
            checker.add(line, finding_kind::space_between, shown_word,
                        "white space in a word spelled out one character at a time, which full-MIME mode joins "
                        "in messages: it searches \"" + show_cp932(canonical) +
                            "\" (the ISO-2022-JP mode needs the space in the message)");
        // Only first occurrences are compared by canonical form, so a duplicate is never reported
        // a second time as same-canonical.
        if (inserted) {
            const auto [first, fresh] =
                first_canonical.emplace(std::string(as_chars(byte_view(canonical))), line);
            if (!fresh)
                checker.add(line, finding_kind::same_canonical, shown_word,
                            "the same word as line " + std::to_string(first->second) +
                                " in full-MIME mode (both are searched as \"" + show_cp932(canonical) + "\")");
        }
        // Words of white space only skip the header and short tests; they already have a blocking
        // finding.
        if (only_space) continue;
        // Any match in the sample counts; e.g. the word "text" is found in a "Content-Type:
        // text/plain" line, which the finding quotes.
        const std::size_t in_header = find_bytes(bytes_of(header_sample()), c);
        if (in_header != npos)
            checker.add(line, finding_kind::header_word, shown_word,
                        "occurs in ordinary header text (\"" + std::string(header_sample_line(in_header)) +
                            "\"): it matches nearly every message");
        // One or two ASCII bytes, such as "ab".
        if (c.size() <= 2 && std::all_of(c.begin(), c.end(), [](byte b) { return b < 0x80; }))
            checker.add(line, finding_kind::short_word, shown_word,
                        "an ASCII word of " + plural(c.size(), "byte", "bytes") +
                            " stands inside longer words, encoded data and the second bytes of Japanese "
                            "characters");
    }

    // Containment: the shorter words that stand in a longer one, for all
    // words at once (inspect/word_containment.h).
    std::vector<ranked_word> candidates;
    std::vector<std::size_t> candidate_word;  // index in `words` of each candidate
    for (std::size_t i = 0; i < n; ++i) {
        if (!plain[i]) continue;
        // The rank is the word index + 1; the loop below subtracts 1 to get back to `shown` and
        // `words`.
        candidates.push_back({byte_view(cp932_forms[i]), i + 1});
        candidate_word.push_back(i);
    }
    // For each candidate, the rank of a shorter candidate it contains, or no_word.
    const std::vector<std::size_t> contained = smallest_contained(candidates);
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const std::size_t best = contained[k];  // the rank given above: word index + 1
        if (best == no_word) continue;
        const std::size_t i = candidate_word[k];
        checker.add(words[i].line, finding_kind::redundant, shown[i],
                    "contains \"" + shown[best - 1] + "\" (line " + std::to_string(words[best - 1].line) +
                        "), which already matches wherever this word does");
    }

    // The sort is stable, so findings on the same line keep the order they were added in:
    // file-wide ones, then encoding, spaces and the rest.
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const list_finding& a, const list_finding& b) { return a.line < b.line; });
    return report;
}

}  // namespace ngscreen::list
