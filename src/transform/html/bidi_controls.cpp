// bidi_controls.cpp — U+202E, U+202C and U+2029 spelled as references.
#include "transform/html/bidi_controls.h"

#include <cstring>

namespace ngscreen {

namespace {

constexpr byte override_utf8[] = {0xE2, 0x80, 0xAE};

// The reference for the control whose UTF-8 form ends in `last` (after
// E2 80), or null for any other character.
const char* reference_for(byte last) {
    switch (last) {
        case 0xAE: return "&#8238;";
        case 0xAC: return "&#8236;";
        case 0xA9: return "&#8233;";
        default: return nullptr;
    }
}

}  // namespace

bool holds_bidi_override(byte_view utf8) { return find_bytes(utf8, byte_view(override_utf8)) != npos; }

std::vector<byte> bidi_controls_as_refs(byte_view utf8) {
    std::vector<byte> out;
    out.reserve(utf8.size() + utf8.size() / 2);
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Every byte up to the next E2 goes as it stands.
        const void* lead = std::memchr(utf8.data() + i, 0xE2, utf8.size() - i);
        const std::size_t stop = lead ? static_cast<std::size_t>(static_cast<const byte*>(lead) - utf8.data()) : utf8.size();
        out.insert(out.end(), utf8.begin() + static_cast<std::ptrdiff_t>(i), utf8.begin() + static_cast<std::ptrdiff_t>(stop));
        i = stop;
        if (i == utf8.size()) break;
        const char* ref = utf8.size() - i >= 3 && utf8[i + 1] == 0x80 ? reference_for(utf8[i + 2]) : nullptr;
        if (!ref) {
            out.push_back(utf8[i++]);
            continue;
        }
        for (const char* p = ref; *p; ++p) out.push_back(static_cast<byte>(*p));
        i += 3;
    }
    return out;
}

}  // namespace ngscreen
