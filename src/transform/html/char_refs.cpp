// char_refs.cpp — copy up to the next "&", read a number or a name there, and
// write its character through the CP932 table. A right-to-left override
// given as a reference opens a stretch that is turned round where it ends.
#include "transform/html/char_refs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/unicode_fold.h"

namespace ngscreen {

namespace {

struct named_reference {
    std::string_view name;  // without its ";"
    bool legacy;            // also taken without ";"
    char32_t chars[2];      // the second is 0 for a one-character name
};

#include "transform/html/char_refs_data.inc"

bool is_digit(byte c) { return c >= '0' && c <= '9'; }
bool is_alnum(byte c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int hex_value(byte c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const named_reference* find_name(std::string_view name) {
    const auto* at = std::lower_bound(std::begin(k_named_references), std::end(k_named_references), name,
                                      [](const named_reference& e, std::string_view key) { return e.name < key; });
    return at != std::end(k_named_references) && at->name == name ? at : nullptr;
}

// The legacy names alone, in the same order: the names taken without ";".
constexpr std::size_t k_legacy_count = [] {
    std::size_t count = 0;
    for (const named_reference& e : k_named_references) count += e.legacy;
    return count;
}();
constexpr std::array<named_reference, k_legacy_count> k_legacy_references = [] {
    std::array<named_reference, k_legacy_count> legacy{};
    std::size_t i = 0;
    for (const named_reference& e : k_named_references)
        if (e.legacy) legacy[i++] = e;
    return legacy;
}();

// The longest legacy name that `run` (letters and digits) starts with, or
// null. Every name that is a prefix of `key` (the run's first six letters at
// most) sorts at or before it, and every name between that prefix and the
// key starts with the prefix, so the first prefix met going back from the
// key's place is the longest one. The walk back stops at the first name
// with another first letter.
const named_reference* longest_legacy_prefix(std::string_view key) {
    const auto* at = std::upper_bound(k_legacy_references.begin(), k_legacy_references.end(), key,
                                      [](std::string_view k, const named_reference& e) { return k < e.name; });
    while (at != k_legacy_references.begin()) {
        --at;
        if (at->name[0] != key[0]) break;
        if (key.starts_with(at->name)) return &*at;
    }
    return nullptr;
}

// What a browser puts for the number of a numeric reference: the C1
// controls are read as the windows-1252 characters of those bytes; zero,
// surrogates and numbers past U+10FFFF are the replacement character, which
// CP932 cannot hold (0 here: nothing is written).
char32_t numeric_character(std::uint32_t value, bool too_big) {
    static constexpr char32_t k_c1[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    if (too_big || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    if (value >= 0x80 && value <= 0x9F) return k_c1[value - 0x80];
    return static_cast<char32_t>(value);
}

struct reference {
    std::size_t size = 0;  // bytes the reference takes; 0 when there is none
    char32_t chars[2] = {0, 0};
};

// The reference at `at` (where "&" stands), if any, read as a browser's
// tokenizer reads one in text.
reference read_reference(byte_view s, std::size_t at) {
    const std::size_t n = s.size();
    std::size_t k = at + 1;
    if (k < n && s[k] == '#') {
        ++k;
        const bool hex = k < n && (s[k] == 'x' || s[k] == 'X');
        if (hex) ++k;
        const std::size_t digits_from = k;
        std::uint32_t value = 0;
        bool too_big = false;
        for (; k < n; ++k) {
            const int d = hex ? hex_value(s[k]) : (is_digit(s[k]) ? s[k] - '0' : -1);
            if (d < 0) break;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            if (value > 0x10FFFF) {
                too_big = true;
                value = 0x10FFFF;  // keeps the sum bounded while the digits run on
            }
        }
        if (k == digits_from) return {};
        if (k < n && s[k] == ';') ++k;
        return {k - at, {numeric_character(value, too_big), 0}};
    }
    // The name: the whole run of letters and digits when a ";" ends it and
    // the table has it, else the longest legacy name the run starts with
    // ("&notit;" is "¬it;", "&ampx" is "&x"), else none.
    const std::size_t from = k;
    while (k < n && k - from <= k_longest_name && is_alnum(s[k])) ++k;
    const auto name_at = [&](std::size_t size) {
        return std::string_view(reinterpret_cast<const char*>(s.data()) + from, size);
    };
    const std::size_t run = k - from;
    if (run == 0) return {};
    if (k < n && s[k] == ';' && run <= k_longest_name) {
        if (const named_reference* e = find_name(name_at(run))) return {run + 2, {e->chars[0], e->chars[1]}};
    }
    if (const named_reference* e = longest_legacy_prefix(name_at(std::min(run, k_longest_legacy_name))))
        return {e->name.size() + 1, {e->chars[0], e->chars[1]}};
    return {};
}

// Puts the CP932 characters of out[from, to) in the opposite order, each
// two-byte code kept whole.
void reverse_characters(byte* out, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
        const byte c = out[k];
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && k + 1 < to) {
            std::swap(out[k], out[k + 1]);
            ++k;
        }
    }
    std::reverse(out + from, out + to);
}

}  // namespace

std::size_t decode_char_refs(byte_view in, byte* out, bool& japanese_seen) {
    in = cut_at_zero(in);
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    // Where the text a right-to-left override turned round starts in the
    // output, while one is open (npos otherwise).
    std::size_t reverse_from = npos;
    const auto end_reversed = [&] {
        if (reverse_from != npos) reverse_characters(out, reverse_from, w);
        reverse_from = npos;
    };
    while (r < n) {
        const void* amp = std::memchr(in.data() + r, '&', n - r);
        std::size_t q = amp ? static_cast<std::size_t>(static_cast<const byte*>(amp) - in.data()) : n;
        // Reversed text ends at the line's end as well.
        const void* line_end = reverse_from != npos ? std::memchr(in.data() + r, '\n', q - r) : nullptr;
        if (line_end) q = static_cast<std::size_t>(static_cast<const byte*>(line_end) - in.data());
        if (q > r) std::memmove(out + w, in.data() + r, q - r);
        w += q - r;
        if (line_end) {
            end_reversed();
            out[w++] = '\n';
            r = q + 1;
            continue;
        }
        if (q == n) break;
        const reference ref = read_reference(in, q);
        if (ref.size == 0) {
            out[w++] = '&';
            r = q + 1;
            continue;
        }
        r = q + ref.size;
        for (const char32_t c : ref.chars) {
            if (c == 0) break;
            if (c == 0x202E) {
                if (reverse_from == npos) reverse_from = w;
            } else if (c == 0x202C || c == 0x2029) {
                end_reversed();
            } else if (const std::uint16_t code = cp932_from_unicode(c)) {
                w += put_cp932(code, out + w, japanese_seen);
            } else {
                w += put_unicode_fold(c, out + w, japanese_seen);
            }
        }
    }
    end_reversed();
    return w;
}

}  // namespace ngscreen
