// header_words.cpp — copy runs up to the next "=", recognise a prefix there,
// and decode the word up to its suffix.
#include "decode/header_words.h"

#include "transform/transfer/base64.h"
#include "transform/transfer/base64_alphabet.h"
#include "transform/charsets/jis_to_sjis.h"

namespace ngscreen {

namespace {

constexpr std::string_view prefix_upper = "=?ISO-2022-JP?B?";
constexpr std::string_view prefix_lower = "=?iso-2022-jp?B?";
constexpr std::size_t prefix_size = 16;

bool begins_word(byte_view s) {
    return starts_with(s, bytes_of(prefix_upper)) || starts_with(s, bytes_of(prefix_lower));
}

// Where the white space that starts at `pos` ends: a run of spaces, tabs and
// line feeds in which every line feed is followed by a space or a tab (the
// fold of a continued header line). Returns `pos` when there is no such run,
// and also when a line feed in it ends a header line (no space or tab after
// it): a word on the next field's line is no neighbour.
std::size_t end_of_fold_space(byte_view header, std::size_t pos) {
    std::size_t i = pos;
    while (i < header.size()) {
        const byte c = header[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '\n') {
            if (i + 1 >= header.size() || (header[i + 1] != ' ' && header[i + 1] != '\t')) return pos;
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

std::size_t decode_each_sextet(byte_view encoded, byte* dst);

// Decodes the encoded text of one word and appends its Shift_JIS text.
void append_word_text(byte_view encoded, std::vector<byte>& out, bool& japanese_seen) {
    const std::size_t start = out.size();
    out.resize(start + encoded.size() / 4 * 3 + 3);
    byte* dst = out.data() + start;
    // Most words hold table characters only, and for those the body decoder
    // gives the same bytes, many at a time (it skips any other character
    // instead of repeating the value before it).
    bool all_in_table = true;
    for (const byte c : encoded) all_in_table &= base64_values[c] >= 0;
    const std::size_t w = all_in_table ? decode_base64(encoded, dst) : decode_each_sextet(encoded, dst);
    // The decoded text ends at its first zero byte; the converted text too.
    const std::size_t decoded = cut_at_zero(byte_view(dst, w)).size();
    const std::size_t converted = convert_jis_to_sjis(byte_view(dst, decoded), dst, japanese_seen);
    out.resize(start + cut_at_zero(byte_view(dst, converted)).size());
}

// One sextet a character, the characters outside the table repeating the
// value before them; returns the bytes written.
std::size_t decode_each_sextet(byte_view encoded, byte* dst) {
    std::size_t w = 0;
    std::uint32_t acc = 0;
    int k = 0;
    int previous = 0;
    for (byte c : encoded) {
        const int v = base64_values[c] >= 0 ? base64_values[c] : previous;
        previous = v;
        acc = (acc << 6) | std::uint32_t(v);
        if (++k == 4) {
            dst[w] = byte(acc >> 16);
            dst[w + 1] = byte(acc >> 8);
            dst[w + 2] = byte(acc);
            w += 3;
            acc = 0;
            k = 0;
        }
    }
    if (k > 0) {
        const std::uint32_t g = acc << (6 * (4 - k));
        dst[w] = byte(g >> 16);
        if (k >= 2) dst[w + 1] = byte(g >> 8);
        if (k >= 3) dst[w + 2] = byte(g);
        w += static_cast<std::size_t>(k);
    }
    return w;
}

}  // namespace

std::size_t decode_encoded_word(byte_view text, std::vector<byte>& out, bool& japanese_seen) {
    text = cut_at_zero(text);
    if (!begins_word(text)) return npos;
    const std::size_t suffix = find_bytes(text.subspan(prefix_size), "?=");
    if (suffix == npos) return npos;
    append_word_text(text.subspan(prefix_size, suffix), out, japanese_seen);
    return prefix_size + suffix + 2;
}

std::size_t decode_header_words(byte_view header, std::vector<byte>& out, bool& japanese_seen) {
    header = cut_at_zero(header);
    const std::size_t before = out.size();
    const byte* base = header.data();
    const std::size_t n = header.size();
    // Once a search for "?=" from some position has failed, every later
    // prefix lacks a suffix too: remember where that began.
    std::size_t no_suffix_from = npos;
    // The length of the word at `at` (prefix to suffix), or npos when no word
    // begins there.
    const auto word_at = [&](std::size_t at) -> std::size_t {
        if (!begins_word(header.subspan(at)) || at + prefix_size >= no_suffix_from) return npos;
        const std::size_t suffix = find_bytes(header.subspan(at + prefix_size), "?=");
        if (suffix == npos) {
            no_suffix_from = at + prefix_size;
            return npos;
        }
        return prefix_size + suffix + 2;
    };
    std::size_t pos = 0;
    while (pos < n) {
        const void* eq = std::memchr(base + pos, '=', n - pos);
        const std::size_t q = eq ? static_cast<std::size_t>(static_cast<const byte*>(eq) - base) : n;
        out.insert(out.end(), base + pos, base + q);
        if (q == n) break;
        std::size_t length = word_at(q);
        if (length == npos) {
            out.push_back('=');  // not a word: the "=" is plain text
            pos = q + 1;
            continue;
        }
        append_word_text(header.subspan(q + prefix_size, length - prefix_size - 2), out, japanese_seen);
        pos = q + length;
        // Folding white space between two words is not text: a subject sent
        // as several words on continuation lines reads as one.
        for (;;) {
            const std::size_t next = end_of_fold_space(header, pos);
            if (next == pos) break;
            length = word_at(next);
            if (length == npos) break;
            append_word_text(header.subspan(next + prefix_size, length - prefix_size - 2), out, japanese_seen);
            pos = next + length;
        }
    }
    return out.size() - before;
}

encoded_word_parts encoded_word_at(byte_view text, std::size_t at) {
    encoded_word_parts w;
    const std::size_t n = text.size();
    if (at + 2 > n || text[at] != '=' || text[at + 1] != '?') return w;
    std::size_t q = at + 2;
    while (q < n && text[q] != '?') ++q;
    // "?" letter "?": bounds q + 2 < n checked before the read.
    if (q >= n || q + 2 >= n || text[q + 2] != '?') return w;
    const std::size_t close = find_bytes(text.subspan(q + 3), "?=");
    if (close == npos) {
        w.stop = transform_stop::unclosed;
        return w;
    }
    w.charset = text.subspan(at + 2, q - at - 2);
    w.letter = text[q + 1];
    w.text = text.subspan(q + 3, close);
    w.end = q + 3 + close + 2;
    w.stop = transform_stop::end;
    return w;
}

}  // namespace ngscreen
