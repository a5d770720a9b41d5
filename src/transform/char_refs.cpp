// char_refs.cpp — copy up to the next "&", read a number or a name there, and
// write its character through the CP932 table.
#include "transform/char_refs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "transform/cp932_tables.h"
#include "transform/unicode_fold.h"

namespace ngscreen {

namespace {

// One entry of k_names: the name as written between "&" and ";", the Unicode character it stands
// for, and whether read_reference also accepts it with no ";" after it.
struct named_char {
    std::string_view name;
    char32_t c;
    bool legacy;  // also taken without ";"
};

// Sorted by name (byte order). Spaces are written as a plain space: CP932 has
// no no-break space, and dropping it would join the words on either side.
constexpr named_char k_names[] = {
    {"AMP", U'&', true},      {"Dagger", 0x2021, false}, {"GT", U'>', true},       {"LT", U'<', true},
    {"Prime", 0x2033, false}, {"QUOT", U'"', true},      {"ZeroWidthSpace", 0x200B, false},
    {"acute", 0x00B4, false}, {"amp", U'&', true},       {"and", 0x2227, false},   {"ang", 0x2220, false},
    {"angst", 0x212B, false}, {"apos", U'\'', false},    {"bigcirc", 0x25EF, false}, {"bigstar", 0x2605, false},
    {"cap", 0x2229, false},   {"cent", 0x00A2, false},   {"centerdot", 0x30FB, false}, {"cir", 0x25CB, false},
    {"cup", 0x222A, false},   {"dagger", 0x2020, false}, {"darr", 0x2193, false},  {"deg", 0x00B0, false},
    {"divide", 0x00F7, false}, {"emsp", U' ', false},    {"ensp", U' ', false},    {"equiv", 0x2261, false},
    {"exist", 0x2203, false}, {"female", 0x2640, false}, {"flat", 0x266D, false},  {"forall", 0x2200, false},
    {"gt", U'>', true},       {"hArr", 0x21D4, false},   {"hellip", 0x2026, false}, {"horbar", 0x2015, false},
    {"infin", 0x221E, false}, {"int", 0x222B, false},    {"isin", 0x2208, false},  {"larr", 0x2190, false},
    {"ldquo", 0x201C, false}, {"lrm", 0x200E, false},    {"lsquo", 0x2018, false}, {"lt", U'<', true},
    {"male", 0x2642, false},  {"mdash", 0x2014, false},  {"middot", 0x30FB, false}, {"mldr", 0x2026, false},
    {"nabla", 0x2207, false}, {"nbsp", U' ', true},      {"ne", 0x2260, false},    {"ni", 0x220B, false},
    {"not", 0x00AC, false},   {"para", 0x00B6, false},   {"part", 0x2202, false},  {"permil", 0x2030, false},
    {"perp", 0x22A5, false},  {"plusmn", 0x00B1, false}, {"pound", 0x00A3, false}, {"prime", 0x2032, false},
    {"quot", U'"', true},     {"rArr", 0x21D2, false},   {"radic", 0x221A, false}, {"rarr", 0x2192, false},
    {"rdquo", 0x201D, false}, {"rlm", 0x200F, false},    {"rsquo", 0x2019, false}, {"sect", 0x00A7, false},
    {"sharp", 0x266F, false}, {"shy", 0x00AD, false},    {"squ", 0x25A1, false},   {"square", 0x25A1, false},
    {"star", 0x2606, false},  {"starf", 0x2605, false},  {"sub", 0x2282, false},   {"sube", 0x2286, false},
    {"sum", 0x2211, false},   {"sung", 0x266A, false},   {"sup", 0x2283, false},   {"supe", 0x2287, false},
    {"there4", 0x2234, false}, {"thinsp", U' ', false},  {"times", 0x00D7, false}, {"uarr", 0x2191, false},
    {"uml", 0x00A8, false},   {"xcirc", 0x25EF, false},  {"yen", 0x00A5, false},   {"zwj", 0x200D, false},
    {"zwnj", 0x200C, false},
};

// Length of the longest name in k_names. read_reference stops gathering a name one byte past this
// length, so a long run of letters costs at most 15 bytes and then matches nothing. It must grow
// if a longer name is added.
constexpr std::size_t k_longest_name = 14;  // "ZeroWidthSpace"

bool is_digit(byte c) { return c >= '0' && c <= '9'; }
bool is_alnum(byte c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Returns the value of one hex digit in either case, or -1, which ends the digit run in
// read_reference.
int hex_value(byte c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// This is a binary search, so k_names must stay sorted by plain byte comparison, with capitals
// before small letters ("ZeroWidthSpace" before "acute"). Only an exact match counts: "su" finds
// nothing even though "sub" is listed.
const named_char* find_name(std::string_view name) {
    const auto* at = std::lower_bound(std::begin(k_names), std::end(k_names), name,
                                      [](const named_char& e, std::string_view key) { return e.name < key; });
    return at != std::end(k_names) && at->name == name ? at : nullptr;
}

// What read_reference found. size counts from the "&" through the ";" when there is one, and c is
// the Unicode character. A size of 0 tells the caller to copy the "&" as plain text.
struct reference {
    std::size_t size = 0;  // bytes the reference takes; 0 when there is none
    char32_t c = 0;
};

// The reference at `at` (where "&" stands), if any.
reference read_reference(byte_view s, std::size_t at) {
    const std::size_t n = s.size();
    std::size_t k = at + 1;
    // Numeric form: "&#" then decimal digits, or "&#x"/"&#X" then hex digits. The digits run as
    // far as they go, so "&#65x" gives "A" with size 4, and the "x" is copied afterwards.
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
            // Once the value passes U+10FFFF the reference is marked too big and its character
            // becomes 0, the same result as "&#0;". The remaining digits are still consumed, so
            // none of them is copied out.
            if (value > 0x10FFFF) {
                too_big = true;
                value = 0x10FFFF;  // keeps the sum bounded while the digits run on
            }
        }
        // "&#" or "&#x" with no digit after it is no reference: size 0, so the caller copies the
        // "&" and reads on from the "#".
        if (k == digits_from) return {};
        if (k < n && s[k] == ';') ++k;
        return {k - at, too_big ? 0 : static_cast<char32_t>(value)};
    }
    while (k < n && k - at - 1 < k_longest_name + 1 && is_alnum(s[k])) ++k;
    const std::string_view name(reinterpret_cast<const char*>(s.data()) + at + 1, k - at - 1);
    const named_char* e = find_name(name);
    if (!e) return {};
    // With ";" any listed name counts. Without it only the legacy ones do: "&lt " gives "<" with
    // size 3, while "&hellip " is copied unchanged.
    if (k < n && s[k] == ';') return {k + 1 - at, e->c};
    return e->legacy ? reference{k - at, e->c} : reference{};
}

}  // namespace

// Copies each run up to the next "&" with memmove, because out may be in.data() and the write
// position never passes the read position. It then either copies the lone "&" or skips the whole
// reference and writes its character.
std::size_t decode_char_refs(byte_view in, byte* out, bool& japanese_seen) {
    in = cut_at_zero(in);
    const std::size_t n = in.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        const void* amp = std::memchr(in.data() + r, '&', n - r);
        const std::size_t q = amp ? static_cast<std::size_t>(static_cast<const byte*>(amp) - in.data()) : n;
        if (q > r) std::memmove(out + w, in.data() + r, q - r);
        w += q - r;
        if (q == n) break;
        const reference ref = read_reference(in, q);
        // No reference here: write the "&" and resume right after it, so the bytes that follow are
        // copied by the next memchr round.
        if (ref.size == 0) {
            out[w++] = '&';
            r = q + 1;
            continue;
        }
        r = q + ref.size;
        // A code of 0 means CP932 has no such character, and the fold then writes a substitute or
        // nothing. Example: "&#12354;" is U+3042, whose code 0x82A0 is written as 82 A0 in place
        // of the 8 bytes read.
        if (const std::uint16_t code = cp932_from_unicode(ref.c)) w += put_cp932(code, out + w, japanese_seen);
        else w += put_unicode_fold(ref.c, out + w, japanese_seen);
    }
    return w;
}

}  // namespace ngscreen
