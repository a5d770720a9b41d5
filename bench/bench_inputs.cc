// bench_inputs.cc — the generators, from JIS X 0208 positions and a seeded
// Mersenne Twister; the Shift_JIS side goes through the tests' reference.
#include "bench_inputs.h"

#include <random>

#include "reference/jis_to_sjis.h"

namespace ngscreen::bench {

namespace {

// A held-back kanji: JIS first byte even (its Shift_JIS trail byte is then
// the second byte + 0x7E, 0xA0 or above) and second byte 0x22 to 0x2F.
bool held_back(unsigned b1, unsigned b2) { return b1 % 2 == 0 && b2 >= 0x22 && b2 <= 0x2F; }

// One JIS X 0208 character as the two bytes it takes inside an ESC $ B run.
struct jis_pair {
    byte b1, b2;
};

// Draws hiragana 4 times in 10, katakana 2 in 10 and level-1 kanji 4 in 10, and redraws any
// held-back pair, so no pair it returns is held back.
jis_pair random_char(std::mt19937& rng) {
    for (;;) {
        const unsigned kind = rng() % 10;
        unsigned b1, b2;
        if (kind < 4) b1 = 0x24, b2 = 0x21 + rng() % 83;       // hiragana
        else if (kind < 6) b1 = 0x25, b2 = 0x21 + rng() % 86;  // katakana
        else b1 = 0x30 + rng() % 0x20, b2 = 0x21 + rng() % 94;  // level-1 kanji
        // Row 0x24 is even too, so hiragana with a second byte of 0x22 to 0x2F is redrawn as well;
        // row 0x25 katakana never is.
        if (!held_back(b1, b2)) return {byte(b1), byte(b2)};
    }
}

}  // namespace

// Every choice comes from rng in a fixed order, so for one seed a smaller size yields a prefix of
// a larger size's text.
std::string japanese_jis_text(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const char* ascii_words[] = {"Web", "PDF", "2026", "OK", "URL", "10", "ID"};
    std::string s;
    while (s.size() < size) {
        const std::size_t chars = 25 + rng() % 14;
        s += "\x1b$B";
        for (std::size_t c = 0; c < chars; ++c) {
            // About one character in 16 is preceded by an ASCII word, bracketed by ESC ( B and ESC
            // $ B so the pair after it is still read as JIS X 0208.
            if (rng() % 16 == 0) {
                s += "\x1b(B";
                s += ascii_words[rng() % 7];
                s += "\x1b$B";
            }
            const jis_pair p = random_char(rng);
            s += char(p.b1);
            s += char(p.b2);
        }
        s += "\x1b(B\n";
    }
    // Cut back to a whole line.
    s.resize(s.rfind('\n', size) + 1);
    // s now ends at the last line feed at or before index size, so it holds at most size + 1
    // bytes; with no line feed that early it is empty.
    return s;
}

// The flag the reference converter sets is dropped; only the converted bytes come back.
std::string to_sjis(const std::string& jis) {
    bool seen = false;
    return reference::reference_convert_jis_to_sjis(jis, seen);
}

std::string base64_lines(const std::string& bytes, std::size_t line, const char* line_end) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t in_line = 0;
    auto put = [&](char c) {
        out += c;
        if (line && ++in_line == line) {
            out += line_end;
            in_line = 0;
        }
    };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // For bytes 0x4D 0x61 0x6E, g is 0x4D616E and the indexes are 19, 22, 5, 46: "TWFu".
        const unsigned g = (unsigned(byte(bytes[i])) << 16) | (unsigned(byte(bytes[i + 1])) << 8) | byte(bytes[i + 2]);
        put(alphabet[g >> 18]);
        put(alphabet[(g >> 12) & 63]);
        put(alphabet[(g >> 6) & 63]);
        put(alphabet[g & 63]);
    }
    // One leftover byte gives two characters and "==", two give three and "="; missing bytes read
    // as zero in g.
    if (i < bytes.size()) {
        unsigned g = unsigned(byte(bytes[i])) << 16;
        if (i + 1 < bytes.size()) g |= unsigned(byte(bytes[i + 1])) << 8;
        put(alphabet[g >> 18]);
        put(alphabet[(g >> 12) & 63]);
        put(i + 1 < bytes.size() ? alphabet[(g >> 6) & 63] : '=');
        put('=');
    }
    // A partial last line still gets its line end, so any nonempty output with line above 0 ends
    // in line_end.
    if (line && in_line) out += line_end;
    return out;
}

// A hard line feed resets the column. At column 73, an escape of width 3 would reach 76, so "=\n"
// comes first.
std::string quoted_printable(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    std::size_t col = 0;
    for (const char ch : bytes) {
        const byte c = byte(ch);
        if (c == '\n') {
            out += '\n';
            col = 0;
            continue;
        }
        const bool escape = c == '=' || c == 0x1B || c >= 0x80;
        const std::size_t width = escape ? 3 : 1;
        if (col + width > 75) {
            out += "=\n";
            col = 0;
        }
        if (escape) {
            out += '=';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
        col += width;
    }
    return out;
}

std::string html_page(const std::string& text) {
    std::string out = "<html><head><meta charset=\"ISO-2022-JP\"><style>p{margin:0}</style></head><body>\n";
    std::size_t start = 0, k = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        out += k++ % 3 ? "<p>" + line + "</p>\n" : "<div style=\"color:#333\"><b>" + line + "</b></div>\n";
        start = end + 1;
    }
    return out + "</body></html>\n";
}

std::vector<std::string> absent_sjis_words(std::size_t count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> words;
    while (words.size() < count) {
        std::string jis = "\x1b$B";
        const std::size_t head = 1 + rng() % 3;
        for (std::size_t c = 0; c < head; ++c) {
            const jis_pair p = random_char(rng);
            jis += char(p.b1);
            jis += char(p.b2);
        }
        // An even row from 0x30 to 0x4E with a second byte of 0x22 to 0x2F: draws 3 and 5 give
        // 0x36 0x27.
        jis += char(0x30 + 2 * (rng() % 16));  // a held-back kanji
        jis += char(0x22 + rng() % 14);
        const std::size_t tail = rng() % 2;
        for (std::size_t c = 0; c < tail; ++c) {
            const jis_pair p = random_char(rng);
            jis += char(p.b1);
            jis += char(p.b2);
        }
        words.push_back(to_sjis(jis));
    }
    return words;
}

// The views point into the strings of words, which must outlive them unchanged.
std::vector<byte_view> views(const std::vector<std::string>& words) {
    std::vector<byte_view> v;
    for (const std::string& w : words) v.push_back(bytes_of(w));
    return v;
}

}  // namespace ngscreen::bench
