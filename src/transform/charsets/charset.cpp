// charset.cpp — the generated label table, searched in lower case, and the
// dispatch to the converters.
#include "transform/charsets/charset.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "transform/charsets/big5_to_cp932.h"
#include "transform/charsets/euc_jp_to_cp932.h"
#include "transform/charsets/euc_kr_to_cp932.h"
#include "transform/charsets/gb18030_to_cp932.h"
#include "transform/charsets/iso2022jp_to_cp932.h"
#include "transform/charsets/single_byte_to_cp932.h"
#include "transform/charsets/sjis_to_cp932.h"
#include "transform/charsets/utf16_to_cp932.h"
#include "transform/charsets/utf8_to_cp932.h"

namespace ngscreen {

namespace {

// One row of the generated label table: the label as matched, the name it reports, the converter
// kind, and for single-byte charsets the table number handed to convert_single_byte_to_cp932.
struct label_row {
    std::string_view label;
    std::string_view name;
    charset_kind kind;
    std::uint8_t table;
};

// find_charset searches this table with lower_bound, so the rows must be sorted by label in byte
// order. The labels must also be lower case to match the lowered input.
constexpr label_row k_labels[] = {
#include "transform/charsets/charset_labels.inc"
};

// Computed at compile time from the table, so it follows the generated rows without a hand-kept
// constant.
constexpr std::size_t k_longest_label = [] {
    std::size_t n = 0;
    for (const label_row& r : k_labels) n = std::max(n, r.label.size());
    return n;
}();

}  // namespace

charset_id find_charset(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t' || name.front() == '"')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '"')) name.remove_suffix(1);
    // An empty or all-quote name gives a default charset_id, not the other kind that an unknown
    // label gets.
    if (name.empty()) return {};
    // A name longer than every label cannot match, so it is other before any copy is made.
    if (name.size() > k_longest_label) return {charset_kind::other};
    std::string low(name);
    for (char& c : low)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    // Exact match on the lowered name; a label that is only a prefix of a longer one does not
    // count.
    const auto it = std::lower_bound(std::begin(k_labels), std::end(k_labels), low,
                                     [](const label_row& r, const std::string& s) { return r.label < s; });
    if (it == std::end(k_labels) || it->label != low) return {charset_kind::other};
    // The table number and name come from the matched row; the returns of kind other carry
    // neither.
    return {it->kind, it->table, it->name};
}

std::string_view charset_kind_name(charset_kind kind) {
    switch (kind) {
    case charset_kind::none: return "none";
    case charset_kind::ascii: return "us-ascii";
    case charset_kind::utf8: return "utf-8";
    case charset_kind::shift_jis: return "shift_jis";
    case charset_kind::euc_jp: return "euc-jp";
    case charset_kind::iso2022jp: return "iso-2022-jp";
    case charset_kind::utf16: return "utf-16";
    case charset_kind::utf16le: return "utf-16le";
    case charset_kind::utf16be: return "utf-16be";
    case charset_kind::single_byte: return "single-byte";
    case charset_kind::gbk: return "gbk";
    case charset_kind::gb18030: return "gb18030";
    case charset_kind::big5: return "big5";
    case charset_kind::euc_kr: return "euc-kr";
    case charset_kind::other: return "other";
    }
    return "other";
}

std::size_t convert_to_cp932(charset_id id, byte_view in, byte* out, bool& japanese_seen) {
    switch (id.kind) {
    case charset_kind::utf8: return convert_utf8_to_cp932(in, out, japanese_seen);
    case charset_kind::shift_jis: return convert_sjis_to_cp932(in, out, japanese_seen);
    case charset_kind::euc_jp: return convert_euc_jp_to_cp932(in, out, japanese_seen);
    case charset_kind::iso2022jp: return convert_iso2022jp_to_cp932(in, out, japanese_seen);
    // utf16 is passed the same flag as utf16be, while utf16le passes false.
    case charset_kind::utf16: return convert_utf16_to_cp932(in, out, true, japanese_seen);
    case charset_kind::utf16be: return convert_utf16_to_cp932(in, out, true, japanese_seen);
    case charset_kind::utf16le: return convert_utf16_to_cp932(in, out, false, japanese_seen);
    // This is the only converter not given japanese_seen, so a single-byte charset never sets it.
    case charset_kind::single_byte: return convert_single_byte_to_cp932(in, out, id.table);
    // gbk and gb18030 share one converter.
    case charset_kind::gbk:
    case charset_kind::gb18030: return convert_gb18030_to_cp932(in, out, japanese_seen);
    case charset_kind::big5: return convert_big5_to_cp932(in, out, japanese_seen);
    case charset_kind::euc_kr: return convert_euc_kr_to_cp932(in, out, japanese_seen);
    case charset_kind::none:
    case charset_kind::ascii:
    case charset_kind::other: break;
    }
    in = cut_at_zero(in);
    if (!in.empty() && out != in.data()) std::memmove(out, in.data(), in.size());
    return in.size();
}

}  // namespace ngscreen
