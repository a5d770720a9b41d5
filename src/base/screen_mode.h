// screen_mode.h — the two ways ngscreen reads a message, named once for
// every program, log line and report.
//   iso_2022_jp  the filter's default: ISO-2022-JP text (header encoded
//                words and text parts) is converted to Shift_JIS, HTML tags
//                are stripped, every other byte is screened as it stands;
//                the list is compared byte for byte as written, and a
//                message with no converted ISO-2022-JP text is rejected as
//                holding no Japanese. Its screening text is byte-exact.
//   full_mime    every charset and MIME structure converted to CP932 as a
//                mail program shows it, in the canonical form; the list is
//                loaded in the same form (ngscreen --full-mime, the milter's
//                default, ngscreen-explain --full-mime).
// Names: "iso-2022-jp" and "full-mime", as --mode takes them and as logs and
// JSON write them. The list form each mode loads is in screen/ng_words.h
// (list_form_for), the verdict rules in screen/screen.h.
#pragma once

#include <optional>
#include <string_view>

namespace ngscreen {

enum class screen_mode : unsigned char {
    iso_2022_jp,
    full_mime,
};

constexpr std::string_view mode_name(screen_mode m) {
    return m == screen_mode::full_mime ? "full-mime" : "iso-2022-jp";
}

// The mode as a report's "mode" line describes it to a reader.
constexpr std::string_view mode_words(screen_mode m) {
    return m == screen_mode::full_mime ? "full-MIME (every charset converted to CP932)"
                                       : "iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)";
}

// The mode a --mode value names, or none.
constexpr std::optional<screen_mode> mode_named(std::string_view name) {
    if (name == "full-mime") return screen_mode::full_mime;
    if (name == "iso-2022-jp") return screen_mode::iso_2022_jp;
    return std::nullopt;
}

constexpr screen_mode other_mode(screen_mode m) {
    return m == screen_mode::full_mime ? screen_mode::iso_2022_jp : screen_mode::full_mime;
}

}  // namespace ngscreen
