// cp932_text.cpp — byte-at-a-time decoders and the UTF-8 to CP932 encoder.
#include "inspect/cp932_text.h"

#include <cstdio>

#include "base/sjis_lead.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/utf8_to_cp932.h"

namespace ngscreen::list {

namespace {

bool is_lead(byte b) { return is_sjis_lead(b); }
// A trail byte is 0x40-0x7E or 0x80-0xFC; 0x7F never trails.
bool is_trail(byte b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// An invalid entry keeps its offset and a length of 1, with code 0 and valid false, so callers
// reach the byte through `bytes[c.offset]`.
text_char invalid_byte(std::size_t at) { return {0, at, 1, false}; }

}  // namespace

std::vector<text_char> decode_cp932(byte_view bytes) {
    std::vector<text_char> chars;
    // There is at most one character per byte, so the reserve covers the worst case.
    chars.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const byte b = bytes[i];
        // Every byte below 0x80, control bytes and zero included, is its own code and counts as
        // valid.
        if (b < 0x80) {
            chars.push_back({b, i, 1, true});
            ++i;
        } else if (b >= 0xA1 && b <= 0xDF) {
            chars.push_back({unicode_from_cp932(b), i, 1, true});
            ++i;
        } else if (is_lead(b) && i + 1 < bytes.size() && is_trail(bytes[i + 1])) {
            const char32_t c = unicode_from_cp932(static_cast<std::uint16_t>(b << 8 | bytes[i + 1]));
            // A pair without a character: the lead byte alone is bad, and
            // the trail byte is read again as the start of a character.
            if (c != 0) {
                chars.push_back({c, i, 2, true});
                i += 2;
            } else {
                chars.push_back(invalid_byte(i++));
            }
        } else {
            // This branch takes 0x80, 0xA0, 0xFD-0xFF and lone lead bytes, one byte each.
            chars.push_back(invalid_byte(i++));
        }
    }
    return chars;
}

std::vector<text_char> decode_utf8(byte_view bytes) {
    std::vector<text_char> chars;
    chars.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const utf8_char c = read_utf8_char(bytes.subspan(i));
        // A length of 0 means no character starts here. Only one byte is marked, and reading
        // resumes at the next byte, so a broken sequence gives one invalid entry per byte.
        if (c.length == 0) {
            chars.push_back(invalid_byte(i++));
            continue;
        }
        chars.push_back({c.value, i, c.length, true});
        i += c.length;
    }
    return chars;
}

// An empty vector counts as all valid.
bool all_valid(const std::vector<text_char>& chars) {
    for (const text_char& c : chars)
        if (!c.valid) return false;
    return true;
}

// Encodes in 1 to 4 bytes by range. For example, U+3042 gives E3 81 82: 0xE0|3, then
// 0x80|(0xC1&0x3F), then 0x80|2.
std::string encode_utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string show_chars(byte_view bytes, const std::vector<text_char>& chars) {
    std::string s;
    char buf[16];
    for (const text_char& c : chars) {
        if (!c.valid) {
            std::snprintf(buf, sizeof buf, "\\x%02X", bytes[c.offset]);
            s += buf;
        } else if (c.code == '\\') {
            s += "\\\\";
        } else if (c.code == '"') {
            s += "\\\"";
        } else if (c.code == '\t') {
            s += "\\t";
        } else if (c.code == '\r') {
            s += "\\r";
        } else if (c.code < 0x20 || c.code == 0x7F || (c.code >= 0x80 && c.code < 0xA0)) {
            // A control character, shown as its byte (the first one when it
            // was written in more than one).
            std::snprintf(buf, sizeof buf, "\\x%02X", c.code < 0x80 ? static_cast<unsigned>(c.code) : bytes[c.offset]);
            s += buf;
        } else if (c.code == 0x3000 || c.code == 0xFEFF) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c.code));
            s += buf;
        } else {
            s += encode_utf8(c.code);
        }
    }
    return s;
}

cp932_conversion utf8_to_cp932(byte_view utf8) {
    cp932_conversion result;
    // The output buffer is sized to the input. The converter writes into it, and then it is cut to
    // the bytes actually written.
    result.bytes.resize(utf8.size());
    // U+0000 has no code in the list either: a zero byte ends the list.
    const transform_result r = convert_utf8_to_cp932_exact(utf8, result.bytes.data());
    result.bytes.resize(r.written);
    // On an error, stopped_at is the bad byte at the stopping offset. On an unmapped character, it
    // is that UTF-8 character, valid, with its code and length. In either case `bytes` holds only
    // what was converted before the stop; with no stop, stopped_at stays empty.
    if (r.stop == transform_stop::error) result.stopped_at = invalid_byte(r.used);
    if (r.stop == transform_stop::unmapped) {
        const utf8_char c = read_utf8_char(utf8.subspan(r.used));
        result.stopped_at = text_char{c.value, r.used, c.length, true};
    }
    return result;
}

// Examples: "byte 85" for an invalid byte, and "U+3042 "あ"" for a valid one. The one-character
// call to show_chars applies the same escapes, so a quote character is shown as \".
std::string describe_char(byte_view bytes, const text_char& c) {
    char buf[32];
    if (!c.valid) {
        std::snprintf(buf, sizeof buf, "byte %02X", bytes[c.offset]);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c.code));
    return std::string(buf) + " \"" + show_chars(bytes, {c}) + "\"";
}

// Uppercase pairs separated by single spaces, such as "82 A0". An empty input gives an empty
// string, and two digits plus the terminator fit the 4-byte buffer.
std::string hex_bytes(byte_view bytes) {
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i) s += ' ';
        s += buf;
    }
    return s;
}

}  // namespace ngscreen::list
