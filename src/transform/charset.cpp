// charset.cpp — the charset names, compared in lower case, and the dispatch
// to the converters.
#include "transform/charset.h"

#include <cstring>
#include <string>

#include "transform/euc_jp_to_cp932.h"
#include "transform/iso2022jp_to_cp932.h"
#include "transform/sjis_to_cp932.h"
#include "transform/utf8_to_cp932.h"

namespace ngscreen {

// Strips spaces, tabs and double quotes from both ends, lower-cases the ASCII letters in a copy,
// then compares the copy against fixed name lists; only exact matches count. Example: " \"UTF-8\""
// becomes "utf-8", giving utf8.
charset_kind classify_charset(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t' || name.front() == '"')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '"')) name.remove_suffix(1);
    // A name that is empty, or only quotes and white space, is none rather than other.
    if (name.empty()) return charset_kind::none;
    // No listed name is longer than 16 bytes ("iso-2022-jp-2004"), so any longer name is other
    // without being copied.
    if (name.size() > 16) return charset_kind::other;
    std::string low(name);
    for (char& c : low)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (low == "utf-8" || low == "utf8") return charset_kind::utf8;
    if (low == "shift_jis" || low == "shift-jis" || low == "sjis" || low == "x-sjis" || low == "windows-31j" ||
        low == "cp932" || low == "ms_kanji")
        return charset_kind::shift_jis;
    if (low == "euc-jp" || low == "x-euc-jp") return charset_kind::euc_jp;
    if (low == "iso-2022-jp" || low == "iso-2022-jp-1" || low == "iso-2022-jp-2" || low == "iso-2022-jp-3" ||
        low == "iso-2022-jp-2004")
        return charset_kind::iso2022jp;
    if (low == "us-ascii" || low == "ascii") return charset_kind::ascii;
    return charset_kind::other;
}

std::string_view charset_kind_name(charset_kind kind) {
    switch (kind) {
    case charset_kind::none: return "none";
    case charset_kind::ascii: return "us-ascii";
    case charset_kind::utf8: return "utf-8";
    case charset_kind::shift_jis: return "shift_jis";
    case charset_kind::euc_jp: return "euc-jp";
    case charset_kind::iso2022jp: return "iso-2022-jp";
    case charset_kind::other: return "other";
    }
    // Reached only for a value outside the enumerators.
    return "other";
}

std::size_t convert_to_cp932(charset_kind kind, byte_view in, byte* out, bool& japanese_seen) {
    switch (kind) {
    case charset_kind::utf8: return convert_utf8_to_cp932(in, out, japanese_seen);
    case charset_kind::shift_jis: return convert_sjis_to_cp932(in, out, japanese_seen);
    case charset_kind::euc_jp: return convert_euc_jp_to_cp932(in, out, japanese_seen);
    case charset_kind::iso2022jp: return convert_iso2022jp_to_cp932(in, out, japanese_seen);
    // These kinds leave the switch and take the plain copy below.
    case charset_kind::none:
    case charset_kind::ascii:
    case charset_kind::other: break;
    }
    in = cut_at_zero(in);
    if (!in.empty() && out != in.data()) std::memmove(out, in.data(), in.size());
    return in.size();
}

}  // namespace ngscreen
