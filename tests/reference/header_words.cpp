// header_words.cpp — a prefix compare at every position, then the word's
// sextets one by one.
#include "reference/header_words.h"

#include <vector>

#include "reference/base64.h"
#include "reference/jis_to_sjis.h"
#include "reference/plain_text.h"

namespace ngscreen::reference {

namespace {

// Whether the bytes between two words are folding white space only: spaces,
// tabs and line feeds, at least one, each line feed followed by a space or
// a tab.
bool fold_space_only(std::string_view gap) {
    if (gap.empty()) return false;
    for (std::size_t k = 0; k < gap.size(); ++k) {
        if (gap[k] == ' ' || gap[k] == '\t') continue;
        if (gap[k] != '\n' || k + 1 == gap.size() || (gap[k + 1] != ' ' && gap[k + 1] != '\t')) return false;
    }
    return true;
}

}  // namespace

std::string reference_decode_header_words(std::string_view header, bool& japanese_seen) {
    const std::string_view in = up_to_zero(header);
    std::string out;
    std::size_t i = 0;
    std::size_t last_word_end = std::string_view::npos;
    while (i < in.size()) {
        const bool prefix = in.substr(i, 16) == "=?ISO-2022-JP?B?" || in.substr(i, 16) == "=?iso-2022-jp?B?";
        const std::size_t suffix = prefix ? in.find("?=", i + 16) : std::string_view::npos;
        if (suffix == std::string_view::npos) {
            out += in[i++];
            continue;
        }
        // The white space between this word and the one before it is taken
        // out again.
        if (last_word_end != std::string_view::npos && fold_space_only(in.substr(last_word_end, i - last_word_end)))
            out.resize(out.size() - (i - last_word_end));
        std::vector<int> sextets;
        int previous = 0;
        for (char c : in.substr(i + 16, suffix - (i + 16))) {
            const int v = reference_base64_value(static_cast<unsigned char>(c));
            previous = v >= 0 ? v : previous;
            sextets.push_back(previous);
        }
        const std::string decoded = reference_pack_sextets(sextets);
        out += up_to_zero(reference_convert_jis_to_sjis(decoded, japanese_seen));
        i = suffix + 2;
        last_word_end = i;
    }
    return out;
}

}  // namespace ngscreen::reference
