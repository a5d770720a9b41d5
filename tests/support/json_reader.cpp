// json_reader.cpp — recursive descent over the text.
#include "support/json_reader.h"

#include <cstdlib>
#include <stdexcept>

namespace ngscreen::testing {

// The returned pointer points into this value's map, so it stays valid only while this value lives
// and its `object` is not changed. Keys are unique: when the text repeats a key, the later one has
// already replaced the earlier one.
const json_value* json_value::find(const std::string& key) const {
    if (kind != type::object) return nullptr;
    const auto at = object.find(key);
    return at == object.end() ? nullptr : &at->second;
}

namespace {

// Holds the whole text and a read offset `at`. Each method moves `at` past what it consumed, so a
// failure reports how far reading got.
struct json_parser {
    std::string_view s;
    std::size_t at = 0;

    // The offset is wherever `at` stands when this is called, which can be past the offending
    // byte. For example, hex4 has already stepped over the bad digit.
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(at));
    }
    // Only JSON's four whitespace bytes are skipped. Any other byte, such as a form feed, stops
    // the skip and is then read as part of a value.
    void skip_space() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    void expect(char c) {
        skip_space();
        if (at >= s.size() || s[at] != c) fail("unexpected character");
        ++at;
    }
    // Only the letters of the word are compared, not what follows them. In "truex", "true" is
    // accepted and the "x" is left for the caller, which then fails on it.
    bool literal(std::string_view word) {
        if (s.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }
    // Encodes one code point as 1 to 4 UTF-8 bytes. For example, 0xE9 gives 0xC0|3 = C3 and
    // 0x80|0x29 = A9. A lone surrogate (D800-DFFF) is below 0x10000, so it takes the three-byte
    // branch.
    static void put_utf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Reads exactly four hex digits of either case and advances `at` by four. For example, "00e9"
    // gives 0xE9. The length check relies on `at` never passing the end of the text.
    char32_t hex4() {
        if (s.size() - at < 4) fail("short \\u escape");
        char32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s[at++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<char32_t>(c - 'A' + 10);
            else fail("bad \\u escape");
        }
        return v;
    }
    // Bytes other than the quote and the backslash are copied exactly as they stand, raw control
    // bytes and non-UTF-8 bytes included.
    std::string string_body() {
        expect('"');
        std::string out;
        while (true) {
            if (at >= s.size()) fail("unterminated string");
            const char c = s[at++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= s.size()) fail("unterminated escape");
            const char e = s[at++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t v = hex4();
                if (v >= 0xD800 && v <= 0xDBFF && s.substr(at, 2) == "\\u") {
                    const std::size_t back = at;
                    at += 2;
                    const char32_t low = hex4();
                    if (low >= 0xDC00 && low <= 0xDFFF) v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                    else at = back;
                }
                put_utf8(out, v);
                break;
            }
            default: fail("unknown escape");
            }
        }
    }
    // The first byte after whitespace picks the kind. Each branch returns with `at` just past the
    // value it read.
    json_value value() {
        skip_space();
        if (at >= s.size()) fail("missing value");
        json_value v;
        const char c = s[at];
        if (c == '{') {
            v.kind = json_value::type::object;
            ++at;
            skip_space();
            if (at < s.size() && s[at] == '}') {
                ++at;
                return v;
            }
            while (true) {
                // A key must be a string: string_body's expect('"') throws on anything else. This
                // also rejects a trailing comma before '}'.
                std::string key = string_body();
                expect(':');
                // Assignment into the map, so a duplicate key keeps its last value.
                v.object[std::move(key)] = value();
                skip_space();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    skip_space();
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = json_value::type::array;
            ++at;
            skip_space();
            if (at < s.size() && s[at] == ']') {
                ++at;
                return v;
            }
            while (true) {
                v.array.push_back(value());
                skip_space();
                // After a comma the loop reads another value. A trailing comma before ']'
                // therefore fails in value() with "unexpected character".
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = json_value::type::string;
            v.string = string_body();
            return v;
        }
        if (literal("true")) {
            v.kind = json_value::type::boolean;
            v.boolean = true;
            return v;
        }
        if (literal("false")) {
            v.kind = json_value::type::boolean;
            return v;
        }
        // A default json_value already has kind null.
        if (literal("null")) return v;
        // Takes the longest run of number characters and lets strtod read it. Only the leading
        // part strtod accepts counts: "1-2" yields 1.
        const std::size_t from = at;
        while (at < s.size() && (std::string_view("+-.0123456789eE").find(s[at]) != std::string_view::npos)) ++at;
        if (at == from) fail("unexpected character");
        v.kind = json_value::type::number;
        v.number = std::strtod(std::string(s.substr(from, at - from)).c_str(), nullptr);
        return v;
    }
};

}  // namespace

// Exactly one value, then only whitespace. Empty text throws "missing value", and "1 2" throws
// "text after the value".
json_value parse_json(std::string_view text) {
    json_parser p{text};
    json_value v = p.value();
    p.skip_space();
    if (p.at != text.size()) p.fail("text after the value");
    return v;
}

}  // namespace ngscreen::testing
