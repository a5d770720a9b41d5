// word_display.cpp — two hex digits per byte from one digit table.
#include "explain/word_display.h"

namespace ngscreen::explain {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// The high nibble first, then the low one: 0xA2 gives "A2".
void append_hex(std::string& s, byte b) {
    s += hex_digits[b >> 4];
    s += hex_digits[b & 15];
}

}  // namespace

std::string hex_bytes(byte_view bytes) {
    std::string s;
    s.reserve(bytes.size() * 3);
    for (byte b : bytes) {
        // A space goes before every byte but the first, so there is no trailing space; 3 bytes
        // reserved per byte covers this.
        if (!s.empty()) s += ' ';
        append_hex(s, b);
    }
    return s;
}

// The script form has no separator, so 2 bytes are reserved per byte.
std::string word_hex(const ng_list& list, std::size_t word) {
    std::string s;
    s.reserve(list.words[word].size() * 2);
    for (byte b : list.words[word]) append_hex(s, b);
    return s;
}

std::string shown_word(const ng_list& list, std::size_t word, sjis_display& display) {
    // Shows the word as its list line wrote it, from origins, not the bytes searched.
    const list_word_origin& origin = list.origins[word];
    return display.show_written(origin.written, origin.utf8);
}

std::string quoted_word(const ng_list& list, std::size_t word, sjis_display& display) {
    std::string s = "\"";
    s += shown_word(list, word, display);
    s += '"';
    return s;
}

}  // namespace ngscreen::explain
