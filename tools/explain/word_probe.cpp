// word_probe.cpp — the forms of the word, then one search per question.
#include "explain/word_probe.h"

#include <algorithm>
#include <cctype>

#include "base/sjis_lead.h"
#include "decode/header_words.h"
#include "explain/char_boundaries.h"
#include "explain/match_origin.h"
#include "transform/transfer/base64.h"
#include "transform/charsets/jis_to_sjis.h"
#include "transform/transfer/quoted_printable.h"

namespace ngscreen::explain {

namespace {

bool is_lead(byte b) { return is_sjis_lead(b); }

// The JIS X 0208 pair of a Shift_JIS pair, by the standard arithmetic;
// false when it lies outside the 94 x 94 rows.
bool sjis_to_jis(byte s1, byte s2, byte& j1, byte& j2) {
    // Leads from 0xE0 are moved down by 0x40, so they follow on from 0x9F. Each lead covers two
    // rows; a trail of 0x9F or above is the second. For 82 A0: row 3, cell 1, giving JIS 24 22.
    const int lead = s1 >= 0xE0 ? s1 - 0x40 : s1;
    const bool odd_row_done = s2 >= 0x9F;
    const int row = (lead - 0x81) * 2 + (odd_row_done ? 1 : 0);
    // Trails below 0x9F skip 0x7F, so one is taken off from 0x80 upward.
    const int cell = odd_row_done ? s2 - 0x9F : s2 - 0x40 - (s2 >= 0x80 ? 1 : 0);
    if (row < 0 || row >= 94 || cell < 0 || cell >= 94) return false;
    j1 = static_cast<byte>(row + 0x21);
    j2 = static_cast<byte>(cell + 0x21);
    return true;
}

// The body of a skipped part as its header says it is encoded (letter case
// aside), converted from ISO-2022-JP when it holds the escape.
std::vector<byte> decoded_body(const part_trace& t, const part_note& n) {
    // The body is copied and the encoding name lower-cased, so "Base64" and "BASE64" decode too.
    std::vector<byte> body = t.skipped_body;
    std::string encoding = n.encoding;
    for (char& c : encoding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Each stage writes into a zero-filled buffer one byte longer than its input; the result is
    // cut at the first zero among the k bytes written.
    const auto run = [&](std::size_t (*stage)(byte_view, byte*)) {
        std::vector<byte> out(body.size() + 1, 0);
        const std::size_t k = stage(body, out.data());
        out.resize(cut_at_zero(byte_view(out.data(), k)).size());
        body = std::move(out);
    };
    // Any other transfer encoding leaves the body as it is.
    if (encoding == "base64") run(decode_base64);
    else if (encoding == "quoted-printable") run(decode_quoted_printable);
    // Conversion runs only when the body holds ESC $ B or ESC $ @, the escapes that designate JIS
    // X 0208.
    if (contains(body, "\x1b$B") || contains(body, "\x1b$@")) {
        bool seen = false;
        std::vector<byte> out(body.size() + 1, 0);
        const std::size_t k = convert_jis_to_sjis(body, out.data(), seen);
        out.resize(cut_at_zero(byte_view(out.data(), k)).size());
        body = std::move(out);
    }
    return body;
}

// Whether `at` lies inside a run of double-byte ISO-2022-JP text: the last
// escape before it on its line designates JIS X 0208.
bool inside_jis_run(byte_view text, std::size_t at) {
    // Scans back from `at`: a line feed before any escape gives false; the first escape found
    // decides. An escape too close to the text's end to read two bytes after it is passed over.
    for (std::size_t p = at; p > 0; --p) {
        if (text[p - 1] == '\n') return false;
        if (text[p - 1] == 0x1B && p + 1 < text.size())
            return text[p] == '$' && (text[p + 1] == 'B' || text[p + 1] == '@');
    }
    return false;
}

std::size_t find_in_jis_run(byte_view text, byte_view pairs) {
    // An empty word has no JIS form and is never found.
    if (pairs.empty()) return npos;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t at = find_bytes(text.subspan(from), pairs);
        if (at == npos) return npos;
        if (inside_jis_run(text, from + at)) return from + at;
        // A hit outside a JIS X 0208 run resumes the search one byte after that hit.
        from += at + 1;
    }
    return npos;
}

// Encoded words of another charset than ISO-2022-JP left in the screening
// text ("=?UTF-8?B?...?="), their B or Q text decoded.
struct foreign_word {
    std::size_t offset;
    std::string charset;
    std::vector<byte> bytes;
};

std::vector<foreign_word> foreign_encoded_words(byte_view text) {
    std::vector<foreign_word> words;
    const std::string_view s = as_chars(text);
    for (std::size_t at = s.find("=?"); at != std::string_view::npos; at = s.find("=?", at + 2)) {
        const encoded_word_parts word = encoded_word_at(text, at);
        // A malformed encoded word is skipped; an unclosed one ends the scan, since nothing after
        // it closes.
        if (word.stop == transform_stop::error) continue;
        if (word.stop == transform_stop::unclosed) break;
        const std::string charset(as_chars(word.charset));
        const char kind = static_cast<char>(std::toupper(word.letter));
        const byte_view payload = word.text;
        std::vector<byte> out(payload.size() + 1, 0);
        std::size_t k = 0;
        if (kind == 'B') {
            k = decode_base64(payload, out.data());
        } else if (kind == 'Q') {
            std::vector<byte> unq(payload.begin(), payload.end());
            // In Q text an underscore stands for a space, so the replacement comes before
            // quoted-printable decoding.
            std::replace(unq.begin(), unq.end(), byte('_'), byte(' '));
            k = decode_quoted_printable(unq, out.data());
        } else {
            // Letters other than B and Q give no word.
            continue;
        }
        out.resize(cut_at_zero(byte_view(out.data(), k)).size());
        words.push_back({at, charset, std::move(out)});
    }
    return words;
}

// Every byte as two upper-case hex digits, with a space between bytes.
std::string hex(byte_view b) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i) s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

}  // namespace

// ASCII is kept, half-width katakana get an 0x8E prefix, and double-byte pairs become their JIS
// pair with the high bits set (82 A0 gives A4 A2). Any other byte, or a pair outside the rows,
// gives an empty vector, which callers take as no EUC-JP form.
std::vector<byte> cp932_to_euc_jp(byte_view w) {
    std::vector<byte> out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const byte b = w[i];
        if (b < 0x80) {
            out.push_back(b);
        } else if (b >= 0xA1 && b <= 0xDF) {
            out.push_back(0x8E);
            out.push_back(b);
        } else if (is_lead(b) && i + 1 < w.size()) {
            byte j1, j2;
            if (!sjis_to_jis(b, w[i + 1], j1, j2)) return {};
            out.push_back(j1 | 0x80);
            out.push_back(j2 | 0x80);
            ++i;
        } else {
            return {};
        }
    }
    return out;
}

// Bare JIS pairs with no escapes, as they stand inside a run; any single-byte character gives an
// empty vector.
std::vector<byte> cp932_to_jis_pairs(byte_view w) {
    std::vector<byte> out;
    for (std::size_t i = 0; i < w.size(); i += 2) {
        if (!is_lead(w[i]) || i + 1 >= w.size()) return {};  // only double-byte text forms one run
        byte j1, j2;
        if (!sjis_to_jis(w[i], w[i + 1], j1, j2)) return {};
        out.push_back(j1);
        out.push_back(j2);
    }
    return out;
}

std::vector<std::string> probe_word(byte_view utf8_word, byte_view cp932_word, const screen_result& result,
                                    const std::vector<part_note>& notes) {
    std::vector<std::string> lines;
    const byte_view text = cut_at_zero(result.text);
    // Parts and fields are looked up in the text the walk wrote (the
    // screening text may be its canonical form).
    const match_origins origins(result);
    // Screening-text offsets are mapped to the walk text before the part is looked up.
    const auto where = [&](std::size_t offset) {
        return locate_in_parts(result.tree, notes, origins.walk_text(), origins.locate(offset, 1).offset);
    };

    // 1 As the filter searches it.
    if (const std::size_t at = find_bytes(text, cp932_word); at != npos) {
        std::string line = "found at byte " + std::to_string(at) + ", in " + where(at);
        const match_alignment a = check_alignment(text, cp932_word, at);
        if (a.likely_false())
            line += ", but only on the halves of double-byte characters (a likely false match)";
        else if (a.straddles())
            line += "; that occurrence straddles a character, but it also stands on character boundaries at byte " +
                    std::to_string(*a.aligned_offset);
        lines.push_back(line);
        return lines;
    }
    lines.push_back("not found in the screening text as the filter searches it (" + hex(cp932_word) + ")");

    // 2 Split across a line end.
    std::vector<byte> joined;
    std::vector<std::size_t> origin;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Line feeds, and the carriage return of a CRLF, are dropped; origin maps each byte kept
        // back to its screening-text offset.
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) continue;
        joined.push_back(text[i]);
        origin.push_back(i);
    }
    // Step 1 found no contiguous hit, so a hit here must cross a removed line end.
    if (const std::size_t at = find_bytes(joined, cp932_word); at != npos)
        lines.push_back("it stands split across a line end at byte " + std::to_string(origin[at]) + ", in " +
                        where(origin[at]) + ": the filter searches the text with its line ends");

    const std::vector<byte> euc = cp932_to_euc_jp(cp932_word);
    const std::vector<byte> jis = cp932_to_jis_pairs(cp932_word);
    // The other-encoding checks need a byte of 0x80 or above; an ASCII word's UTF-8 and EUC-JP
    // forms are its own bytes.
    const bool has_non_ascii = std::any_of(cp932_word.begin(), cp932_word.end(), [](byte b) { return b >= 0x80; });

    // 3 and 4 in the skipped parts' bodies.
    for (std::size_t i = 0; i < result.tree.size() && i < notes.size(); ++i) {
        const part_trace& t = result.tree[i];
        if (t.recognised || t.skipped_body.empty()) continue;
        const std::vector<byte> body = decoded_body(t, notes[i]);
        std::string form;
        // Forms are tried in order: the CP932 bytes, UTF-8, then EUC-JP. One line is written per
        // part, with the first form that hits.
        if (find_bytes(body, cp932_word) != npos) form = "";
        else if (has_non_ascii && find_bytes(body, utf8_word) != npos) form = " in UTF-8";
        else if (!euc.empty() && has_non_ascii && find_bytes(body, euc) != npos) form = " in EUC-JP";
        else continue;
        lines.push_back("it stands" + form + " in " + part_label(notes[i]) + ", which the filter skips: " +
                        notes[i].skipped);
    }

    // 4 Other encodings in the screening text.
    if (has_non_ascii) {
        if (const std::size_t at = find_bytes(text, utf8_word); at != npos)
            lines.push_back("it stands in UTF-8 at byte " + std::to_string(at) + ", in " + where(at) +
                            ": the filter compares CP932 bytes and converts only ISO-2022-JP (--full-mime "
                            "converts UTF-8)");
        if (!euc.empty())
            if (const std::size_t at = find_bytes(text, euc); at != npos)
                lines.push_back("it stands in EUC-JP at byte " + std::to_string(at) + ", in " + where(at) +
                                ": the filter compares CP932 bytes and converts only ISO-2022-JP (--full-mime "
                                "converts EUC-JP)");
        // An empty JIS form, from a word with single-byte characters, is never found.
        if (const std::size_t at = find_in_jis_run(text, jis); at != npos)
            lines.push_back("it stands in ISO-2022-JP left unconverted at byte " + std::to_string(at) + ", in " +
                            where(at) + ": that part's charset is not one the filter converts");
        for (const foreign_word& fw : foreign_encoded_words(text)) {
            // An encoded word is reported when its decoded bytes hold the word in UTF-8, EUC-JP or
            // CP932.
            if (find_bytes(fw.bytes, utf8_word) == npos && (euc.empty() || find_bytes(fw.bytes, euc) == npos) &&
                find_bytes(fw.bytes, cp932_word) == npos)
                continue;
            lines.push_back("it stands in an encoded word of charset " + fw.charset + " at byte " +
                            std::to_string(fw.offset) + ", in " + where(fw.offset) +
                            ": the filter decodes only ISO-2022-JP encoded words (--full-mime decodes others)");
        }
    }

    // Only the "not found" line was written, so no other form or place holds the word.
    if (lines.size() == 1)
        lines.push_back("nor anywhere else: not split across a line, not in a skipped part, not in UTF-8, EUC-JP "
                        "or unconverted ISO-2022-JP");
    return lines;
}

}  // namespace ngscreen::explain
