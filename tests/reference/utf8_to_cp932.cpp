// utf8_to_cp932.cpp (reference) — decode every item first, then write.
#include "reference/utf8_to_cp932.h"

#include <algorithm>
#include <vector>

#include "reference/plain_text.h"

namespace ngscreen::reference {

namespace {

// One unit read from the input: a decoded character, or a single byte that began no well-formed
// sequence and is copied as it is.
struct item {
    bool is_char;
    char32_t cp;       // when is_char
    unsigned char raw;  // otherwise
};

std::vector<item> read_items(std::string_view s) {
    std::vector<item> items;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        // The smallest value a sequence of this length may hold. Anything below it is an overlong
        // form and is rejected below.
        char32_t min = 0;
        if (c < 0x80) len = 1;
        else if (c >= 0xC0 && c <= 0xDF) len = 2, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF7) len = 4, min = 0x10000;
        // Bytes 0x80-0xBF and 0xF8-0xFF give no length, and a sequence cut off by the end of the
        // text fails here too. Either way only the first byte becomes a raw item, and reading
        // resumes at the next byte.
        bool ok = len != 0 && i + len <= s.size();
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if (t < 0x80 || t > 0xBF) ok = false;
            cp = cp << 6 | (t & 0x3F);
        }
        // For example, C0 80 decodes to 0, which is below its minimum of 0x80, and ED A0 80
        // decodes to 0xD800, a surrogate; both become one raw byte.
        if (ok && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            items.push_back({true, cp, 0});
            i += len;
        } else {
            items.push_back({false, 0, c});
            ++i;
        }
    }
    return items;
}

// The written bytes split into CP932 characters as a reader takes them: a
// lead byte and the byte after it, any other byte alone.
std::vector<std::string> cp932_characters(std::string_view s) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A lead byte in the last position stands alone.
        const std::size_t len = reference_is_cp932_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        chars.emplace_back(s.substr(i, len));
        i += len - 1;
    }
    return chars;
}

}  // namespace

reference_converted reference_utf8_to_cp932(std::string_view in) {
    reference_converted r;
    // A closing reversal appends its text here in whole CP932 characters, so each two-byte
    // character keeps its byte order while the sequence is turned round.
    std::string done;      // text in reading order
    std::string reversed;  // text written after an open override, not yet turned
    bool reversing = false;
    const auto close = [&] {
        if (!reversing) return;
        std::vector<std::string> chars = cp932_characters(reversed);
        std::reverse(chars.begin(), chars.end());
        for (const std::string& ch : chars) done += ch;
        reversed.clear();
        reversing = false;
    };
    for (const item& it : read_items(up_to_zero(in))) {
        // The target is chosen per item, because an override on an earlier item may have opened a
        // reversal.
        std::string& to = reversing ? reversed : done;
        if (!it.is_char) {
            to += static_cast<char>(it.raw);
            continue;
        }
        const char32_t cp = it.cp;
        // A line feed closes any open override, and the line feed itself is never reversed.
        if (cp == '\n') {
            close();
            done += '\n';
            continue;
        }
        if (cp < 0x80) {
            to += static_cast<char>(cp);
            continue;
        }
        // The table lookup comes before the override and pop tests, so those characters act as
        // controls only when the table has no CP932 code for them.
        if (const std::uint16_t code = reference_cp932_from_unicode(cp)) {
            if (code > 0xFF) r.japanese_seen = true;
            to += reference_cp932_bytes(code);
            continue;
        }
        if (cp == 0x202E) {  // override: text from here shown right to left
            // A second override while one is open only continues the same reversed run.
            reversing = true;
            continue;
        }
        if (cp == 0x202C || cp == 0x2029) {  // pop, paragraph separator
            close();
            continue;
        }
        // Any byte of the fold in the lead range marks the text as Japanese.
        const std::string fold = reference_unicode_fold(cp);
        for (const char b : fold)
            if (reference_is_cp932_lead(static_cast<unsigned char>(b))) r.japanese_seen = true;
        to += fold;
    }
    // An override still open at the end of the text is closed here, so its text is turned round
    // too.
    close();
    r.text = done;
    return r;
}

}  // namespace ngscreen::reference
