// rfc2231.cpp — the parameters found by their "*", grouped by name, and the
// text copied back with each group written once.
#include "decode/rfc2231.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "transform/charsets/charset.h"

namespace ngscreen {

namespace {

// One "name*…=value" occurrence. Its from/to and value_from/value_to are byte offsets into the
// copy the decoder reads, and the value range leaves out the quotes of a quoted value.
struct section {
    std::string name;  // lower case
    int number = -1;   // -1: "name*=" without sections
    bool encoded = false;
    std::size_t from = 0, to = 0;  // the whole "name*...=value" in the text
    std::size_t value_from = 0, value_to = 0;
    bool quoted = false;
    std::size_t order = 0;
};

// Bytes a parameter name may hold, read backwards from the "*": printable ASCII without
// separators, so the name stops at a space, ";" or ":".
bool is_name_byte(byte c) { return c > ' ' && c < 0x7F && c != ';' && c != '=' && c != '"' && c != '*' && c != ':'; }

int hex_value(byte c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::vector<section> find_sections(byte_view s) {
    std::vector<section> found;
    const std::size_t n = s.size();
    // A "*" followed by at most four digits, an optional second "*" and "=" starts a section; e.g.
    // "name*1*=%82" gives name "name", number 1, encoded.
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] != '*') continue;
        std::size_t j = i + 1;
        int number = -1;
        while (j < n && s[j] >= '0' && s[j] <= '9' && j - i <= 4) number = (number < 0 ? 0 : number * 10) + (s[j++] - '0');
        // A bare "name*=" is always encoded; a numbered section only with its trailing "*", so
        // "name*0=" is a plain continuation.
        bool encoded = number < 0;
        if (number >= 0 && j < n && s[j] == '*') encoded = true, ++j;
        if (j >= n || s[j] != '=') continue;
        std::size_t k = i;
        while (k > 0 && is_name_byte(s[k - 1])) --k;
        // A "*" with no name bytes before it is not a section.
        if (k == i) continue;
        section sec;
        sec.name.assign(as_chars(s.subspan(k, i - k)));
        for (char& c : sec.name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        sec.number = number;
        sec.encoded = encoded;
        sec.from = k;
        std::size_t v = j + 1;
        while (v < n && (s[v] == ' ' || s[v] == '\t')) ++v;
        if (v < n && s[v] == '"') {
            sec.quoted = true;
            std::size_t e = v + 1;
            while (e < n && s[e] != '"' && s[e] != '\n') e += s[e] == '\\' && e + 1 < n ? 2 : 1;
            sec.value_from = v + 1;
            sec.value_to = std::min(e, n);
            sec.to = e < n && s[e] == '"' ? e + 1 : std::min(e, n);
        } else {
            std::size_t e = v;
            while (e < n && s[e] != ';' && s[e] != ' ' && s[e] != '\t' && s[e] != '\n') ++e;
            sec.value_from = v;
            sec.value_to = e;
            sec.to = e;
        }
        sec.order = found.size();
        // Scanning resumes after the section, so a "*" inside a value is never taken as a new
        // section; this keeps sections in text order and non-overlapping, which the rewrite
        // depends on.
        i = sec.to > 0 ? sec.to - 1 : 0;
        found.push_back(std::move(sec));
    }
    return found;
}

}  // namespace

std::size_t decode_rfc2231_values(std::span<byte> text, bool& japanese_seen) {
    // "*0*=" contains "*=", so these two searches catch every kind of section before anything is
    // copied.
    if (find_bytes(text, "*=") == npos && find_bytes(text, "*0=") == npos) return text.size();
    // Sections are read from this copy while text is overwritten in place.
    const std::vector<byte> src(text.begin(), text.end());
    std::vector<section> sections = find_sections(src);
    if (sections.empty()) return text.size();
    // Each name's sections in number order; the first of a name (in the
    // text) is where the joined value is written.
    std::vector<std::size_t> by_name(sections.size());
    for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = i;
    // The stable sort orders equal names by number and keeps repeated numbers in text order, so
    // each name forms one contiguous run g..e.
    std::stable_sort(by_name.begin(), by_name.end(), [&](std::size_t a, std::size_t b) {
        return sections[a].name != sections[b].name ? sections[a].name < sections[b].name
                                                    : sections[a].number < sections[b].number;
    });
    // For each section in the text: the value written there (empty for a
    // later section of its name), and whether it is the first.
    std::vector<std::vector<byte>> written(sections.size());
    std::vector<bool> first(sections.size(), false);
    for (std::size_t g = 0; g < by_name.size();) {
        std::size_t e = g;
        while (e < by_name.size() && sections[by_name[e]].name == sections[by_name[g]].name) ++e;
        std::size_t lead = by_name[g];
        // The joined value goes where the name first appears in the text, which is the smallest
        // index in the run.
        for (std::size_t k = g; k < e; ++k) lead = std::min(lead, by_name[k]);
        std::vector<byte> bytes;
        std::string charset;
        for (std::size_t k = g; k < e; ++k) {
            const section& sec = sections[by_name[k]];
            byte_view value(src.data() + sec.value_from, sec.value_to - sec.value_from);
            // Only the lowest-numbered section's prefix is read; e.g. "utf-8''%E3%81" gives q1 5,
            // q2 0, charset "utf-8" and value "%E3%81". Without two apostrophes the whole value is
            // kept and charset stays empty.
            if (sec.encoded && k == g) {
                // charset'language'text
                const std::size_t q1 = find_bytes(value, "'");
                const std::size_t q2 = q1 == npos ? npos : find_bytes(value.subspan(q1 + 1), "'");
                if (q2 != npos) {
                    charset.assign(as_chars(value.first(q1)));
                    value = value.subspan(q1 + 1 + q2 + 1);
                }
            }
            for (std::size_t r = 0; r < value.size(); ++r) {
                // "%XX" is decoded only in encoded sections with two hex digits following;
                // otherwise the "%" is copied.
                if (sec.encoded && value[r] == '%' && r + 2 < value.size() && hex_value(value[r + 1]) >= 0 &&
                    hex_value(value[r + 2]) >= 0) {
                    bytes.push_back(static_cast<byte>(hex_value(value[r + 1]) << 4 | hex_value(value[r + 2])));
                    r += 2;
                } else if (sec.quoted && value[r] == '\\' && r + 1 < value.size()) {
                    bytes.push_back(value[++r]);
                } else {
                    bytes.push_back(value[r]);
                }
            }
        }
        const charset_id id = find_charset(charset);
        std::size_t m = bytes.size();
        // UTF-16 is converted before zero bytes are dropped, since its code units hold zeros;
        // other converted charsets are converted afterwards, back into the same buffer.
        if (is_utf16(id.kind)) m = convert_to_cp932(id, bytes, bytes.data(), japanese_seen);
        bytes.resize(m);
        bytes.erase(std::remove(bytes.begin(), bytes.end(), byte{0}), bytes.end());
        if (is_converted(id.kind) && !is_utf16(id.kind)) bytes.resize(convert_to_cp932(id, bytes, bytes.data(), japanese_seen));
        const std::string& name = sections[lead].name;
        // The name is copied from the text with its case, without "*" or section number.
        written[lead].assign(src.begin() + static_cast<std::ptrdiff_t>(sections[lead].from),
                             src.begin() + static_cast<std::ptrdiff_t>(sections[lead].from + name.size()));
        written[lead].push_back('=');
        written[lead].insert(written[lead].end(), bytes.begin(), bytes.end());
        first[lead] = true;
        g = e;
    }
    // Sections are in text order and never overlap.
    std::size_t w = 0, r = 0;
    // Bytes between sections are copied, every section is dropped, and the joined value appears
    // only at its name's first section.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const section& sec = sections[i];
        std::memcpy(text.data() + w, src.data() + r, sec.from - r);
        w += sec.from - r;
        if (first[i]) {
            // The joined value is never longer than its name's sections, all
            // of which lie from here on: it fits (the bound is kept anyway).
            const std::size_t k = std::min(written[i].size(), text.size() - w);
            std::memcpy(text.data() + w, written[i].data(), k);
            w += k;
        }
        r = sec.to;
    }
    // The text after the last section is copied unchanged; w is the new length.
    std::memcpy(text.data() + w, src.data() + r, src.size() - r);
    w += src.size() - r;
    return w;
}

}  // namespace ngscreen
