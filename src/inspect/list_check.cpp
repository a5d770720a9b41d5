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
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/jis_to_sjis.h"

namespace ngscreen::list {

const char* finding_name(finding_kind kind) {
    switch (kind) {
        case finding_kind::empty: return "empty";
        case finding_kind::byte_order_mark: return "byte-order-mark";
        case finding_kind::zero_byte: return "zero-byte";
        case finding_kind::list_end: return "list-end";
        case finding_kind::unused: return "unused";
        case finding_kind::utf8: return "utf-8";
        case finding_kind::euc_jp: return "euc-jp";
        case finding_kind::not_cp932: return "not-cp932";
        case finding_kind::only_space: return "only-space";
        case finding_kind::leading_space: return "leading-space";
        case finding_kind::trailing_space: return "trailing-space";
        case finding_kind::carriage_return: return "carriage-return";
        case finding_kind::duplicate: return "duplicate";
        case finding_kind::redundant: return "redundant";
        case finding_kind::header_word: return "header-word";
        case finding_kind::short_word: return "short-word";
    }
    return "?";
}

bool blocks_list(finding_kind kind) {
    switch (kind) {
        case finding_kind::empty:
        case finding_kind::byte_order_mark:
        case finding_kind::zero_byte:
        case finding_kind::list_end:
        case finding_kind::utf8:
        case finding_kind::euc_jp:
        case finding_kind::only_space:
        case finding_kind::header_word:
            return true;
        default:
            return false;
    }
}

std::vector<list_finding> blocking_findings(const list_report& report) {
    std::vector<list_finding> found;
    for (const list_finding& f : report.findings)
        if (blocks_list(f.kind)) found.push_back(f);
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
    std::size_t start = 0, end = 0;  // the word's bytes: [start, end)
    std::size_t next = 0;            // where the next line begins
    bool has_end = false;            // false: the last line, without a line end
};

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
        const bool crlf = nl > cursor && text[nl - 1] == '\r';
        lines.push_back({cursor, crlf ? nl - 1 : nl, nl + 1, true});
        cursor = nl + 1;
    }
    return lines;
}

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool is_space_char(const text_char& c) {
    return c.valid && (c.code == ' ' || c.code == '\t' || c.code == 0x3000);
}

// The CP932 bytes of an EUC-JP word, when it reads as one (see the header).
struct euc_reading {
    std::vector<byte> cp932;
    bool odd_as_cp932 = false;  // a byte from 0xE0, or a pair of rows 1-8
};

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
            const byte jis[2] = {static_cast<byte>(b & 0x7F), static_cast<byte>(w[i + 1] & 0x7F)};
            byte sjis[2];
            bool unused = false;
            convert_jis_pair(jis, sjis, unused);
            if (unicode_from_cp932(static_cast<std::uint16_t>(sjis[0] << 8 | sjis[1])) == 0) return std::nullopt;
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

struct word_checker {
    byte_view text;
    list_report& report;

    void add(std::size_t line, finding_kind kind, std::string word, std::string detail) {
        report.findings.push_back({line, kind, std::move(word), std::move(detail)});
    }

    // utf-8, euc-jp, not-cp932: at most one of them, the first that holds.
    // Gives the word as it reads in the encoding it was found to be in, for
    // the findings after this one.
    std::string check_encoding(std::size_t line, byte_view w, const std::string& shown_word) {
        const std::vector<text_char> as_cp932 = decode_cp932(w);
        const bool valid_cp932 = all_valid(as_cp932);
        const std::vector<text_char> as_utf8 = decode_utf8(w);
        bool non_ascii = false, long_char = false;
        for (const text_char& c : as_utf8) {
            non_ascii |= c.code >= 0x80;
            long_char |= c.length >= 3;
        }
        if (all_valid(as_utf8) && non_ascii && (long_char || !valid_cp932)) {
            const cp932_conversion converted = utf8_to_cp932(w);
            std::string detail = "saved in UTF-8, so it never matches: the filter compares CP932 bytes; ";
            if (converted.stopped_at)
                detail += "CP932 has no " + describe_char(w, *converted.stopped_at) + ", so the word cannot be written at all";
            else
                detail += "in CP932 it is " + hex_bytes(converted.bytes);
            add(line, finding_kind::utf8, show_utf8(w), detail);
            return show_utf8(w);
        }
        if (const std::optional<euc_reading> euc = read_as_euc_jp(w); euc && (!valid_cp932 || euc->odd_as_cp932)) {
            add(line, finding_kind::euc_jp, show_cp932(euc->cp932),
                "saved in EUC-JP, so it never matches: the filter compares CP932 bytes; in CP932 it is " +
                    hex_bytes(euc->cp932));
            return show_cp932(euc->cp932);
        }
        if (!valid_cp932) {
            std::string bad;
            for (const text_char& c : as_cp932)
                if (!c.valid) {
                    bad = "byte " + hex_bytes(w.subspan(c.offset, 1)) + " at byte " + std::to_string(c.offset + 1);
                    break;
                }
            add(line, finding_kind::not_cp932, shown_word,
                bad + " is no CP932 character: the word is not CP932 text, and Japanese mail never holds it");
        }
        return shown_word;
    }

    void check_spaces(std::size_t line, byte_view w, const std::string& shown_word) {
        const std::vector<text_char> chars = decode_cp932(w);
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

std::string show_list_word(byte_view w, bool first_line) {
    if (first_line && starts_with(w, bytes_of(utf8_bom))) return "\\uFEFF" + show_cp932(w.subspan(3));
    return show_cp932(w);
}

list_report check_list(byte_view text) {
    list_report report;
    word_checker checker{text, report};
    const std::vector<byte_view> words = parse_ng_words(text);
    const std::vector<raw_line> lines = split_lines(text);
    report.words = words.size();
    const auto line_bytes = [&](const raw_line& l) { return text.subspan(l.start, l.end - l.start); };

    if (starts_with(text, bytes_of(utf8_bom))) {
        checker.add(1, finding_kind::byte_order_mark, words.empty() ? "" : show_list_word(words[0], true),
                    "the file begins with a UTF-8 byte-order mark: its three bytes become part of the first "
                    "word, which then never matches");
    } else if (starts_with(text, bytes_of("\xFF\xFE")) || starts_with(text, bytes_of("\xFE\xFF"))) {
        checker.add(1, finding_kind::byte_order_mark, "",
                    "the file begins with a UTF-16 byte-order mark: the list is saved in UTF-16, whose zero "
                    "bytes end it at once; save it in CP932 (ngscreen-list convert)");
    }

    // Where the words end, and why: the first line the filter does not use.
    const std::size_t zero = [&] {
        const void* z = std::memchr(text.data(), 0, text.size());
        return z ? static_cast<std::size_t>(static_cast<const byte*>(z) - text.data()) : npos;
    }();
    const std::size_t n = words.size();
    const auto below_words = [&](std::size_t from) {
        std::size_t count = 0;
        for (std::size_t i = from; i < lines.size(); ++i) count += lines[i].start != lines[i].end;
        return count;
    };
    if (n < lines.size()) {
        const raw_line& stop = lines[n];
        const std::size_t below = lines.size() - n - 1;
        std::string why_unused;
        if (zero != npos && zero < stop.next) {
            checker.add(n + 1, finding_kind::zero_byte, show_cp932(line_bytes(stop)),
                        "a zero byte (byte " + std::to_string(zero - stop.start + 1) +
                            " of the line) ends the list: this line and the " + plural(below, "line", "lines") +
                            " below it are never used");
            why_unused = "after the zero byte on line " + std::to_string(n + 1);
        } else if (stop.has_end && stop.start == stop.end && below_words(n + 1) > 0) {
            // Empty lines at the very end of the file lose nothing: only an
            // empty line with words below it is a finding.
            const std::size_t unused_words = below_words(n + 1);
            checker.add(n + 1, finding_kind::list_end, "",
                        "an empty line ends the list: the " + plural(unused_words, "word", "words") +
                            " below it " + (unused_words == 1 ? "is" : "are") + " never used");
            why_unused = "below the empty line on line " + std::to_string(n + 1);
        }
        if (!why_unused.empty())
            for (std::size_t i = n + 1; i < lines.size(); ++i)
                if (lines[i].start != lines[i].end)
                    checker.add(i + 1, finding_kind::unused, show_cp932(line_bytes(lines[i])),
                                why_unused + ": never used");
    }

    // No word at all, and no zero byte or empty line above said why.
    if (words.empty() && std::none_of(report.findings.begin(), report.findings.end(), [](const list_finding& f) {
            return f.kind == finding_kind::zero_byte || f.kind == finding_kind::list_end;
        }))
        checker.add(1, finding_kind::empty, "",
                    "the list holds no word: it never matches (a file emptied by mistake, or a list that ends "
                    "before its first line)");

    // Each word the filter uses. Word i is line i + 1.
    std::unordered_map<std::string_view, std::size_t> first_line;  // word -> its first line
    std::vector<bool> plain(n, false);  // neither a duplicate nor only white space
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t line = i + 1;
        byte_view w = words[i];
        std::string shown_word = show_list_word(w, i == 0);
        if (i == 0 && starts_with(w, bytes_of(utf8_bom))) w = w.subspan(3);
        if (w.empty()) continue;  // the byte-order mark alone: said above
        shown_word = checker.check_encoding(line, w, shown_word);
        const std::size_t before = report.findings.size();
        checker.check_spaces(line, w, shown_word);
        const bool only_space = report.findings.size() > before &&
                                report.findings.back().kind == finding_kind::only_space;
        if (std::find(w.begin(), w.end(), byte('\r')) != w.end())
            checker.add(line, finding_kind::carriage_return, shown_word,
                        "a carriage return inside the word (only the one right before the line feed ends a "
                        "line): it must then stand in the message too");
        const auto [at, inserted] = first_line.emplace(as_chars(w), line);
        if (!inserted) {
            checker.add(line, finding_kind::duplicate, shown_word,
                        "the same word as line " + std::to_string(at->second));
        } else if (!only_space) {
            plain[i] = true;
        }
        if (only_space) continue;
        const std::size_t in_header = find_bytes(bytes_of(header_sample()), w);
        if (in_header != npos)
            checker.add(line, finding_kind::header_word, shown_word,
                        "occurs in ordinary header text (\"" + std::string(header_sample_line(in_header)) +
                            "\"): it matches nearly every message");
        if (w.size() <= 2 && std::all_of(w.begin(), w.end(), [](byte b) { return b < 0x80; }))
            checker.add(line, finding_kind::short_word, shown_word,
                        "an ASCII word of " + plural(w.size(), "byte", "bytes") +
                            " stands inside longer words, encoded data and the second bytes of Japanese "
                            "characters");
    }

    // Containment: the shorter words that stand in a longer one, for all
    // words at once (inspect/word_containment.h).
    std::vector<ranked_word> candidates;
    std::vector<std::size_t> candidate_word;  // index in `words` of each candidate
    for (std::size_t i = 0; i < n; ++i) {
        if (!plain[i]) continue;
        byte_view w = words[i];
        if (i == 0 && starts_with(w, bytes_of(utf8_bom))) w = w.subspan(3);
        candidates.push_back({w, i + 1});
        candidate_word.push_back(i);
    }
    const std::vector<std::size_t> contained = smallest_contained(candidates);
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const std::size_t best_line = contained[k];
        if (best_line == no_word) continue;
        const std::size_t i = candidate_word[k];
        byte_view shorter = words[best_line - 1];
        checker.add(i + 1, finding_kind::redundant, show_list_word(words[i], i == 0),
                    "contains \"" + show_list_word(shorter, best_line == 1) + "\" (line " +
                        std::to_string(best_line) + "), which already matches wherever this word does");
    }

    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const list_finding& a, const list_finding& b) { return a.line < b.line; });
    return report;
}

}  // namespace ngscreen::list
