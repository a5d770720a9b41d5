// sjis_display.cpp — a scan from a character start, one iconv call for each
// character that is not ASCII; what iconv refuses is shown byte by byte.
#include "explain/sjis_display.h"

#include "explain/word_display.h"

#include "platform/lead_byte.h"

#ifdef NGSCREEN_HAVE_ICONV
#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#endif

#include <cctype>
#include <string_view>

namespace ngscreen::explain {

namespace {

bool is_half_width_katakana(byte b) { return b >= 0xA1 && b <= 0xDF; }

#ifdef NGSCREEN_HAVE_ICONV
iconv_t no_converter() { return reinterpret_cast<iconv_t>(-1); }
#endif

}  // namespace

display_target terminal_target() {
#ifdef NGSCREEN_HAVE_ICONV
    // Only the character type is taken from the environment; the rest of the
    // program keeps the C locale.
    if (std::setlocale(LC_CTYPE, "") == nullptr) return display_target::utf8;
    std::string codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (codeset == "SHIFT_JIS" || codeset == "SJIS" || codeset == "SHIFT-JIS" || codeset == "CP932" ||
        codeset == "WINDOWS-31J" || codeset == "MS_KANJI")
        return display_target::shift_jis;
#endif
    return display_target::utf8;
}

sjis_display::sjis_display(display_target target) : target_(target) {
#ifdef NGSCREEN_HAVE_ICONV
    // A Shift_JIS terminal gets the bytes as they are, but the conversion
    // still tells which sequences are characters.
    for (const char* from : {"CP932", "SHIFT_JIS", "SJIS"}) {
        const iconv_t cd = iconv_open("UTF-8", from);
        if (cd != no_converter()) {
            converter_ = reinterpret_cast<void*>(cd);
            break;
        }
    }
#endif
}

sjis_display::~sjis_display() {
#ifdef NGSCREEN_HAVE_ICONV
    if (converter_) iconv_close(reinterpret_cast<iconv_t>(converter_));
#endif
}

std::string sjis_display::convert(byte_view sequence, bool& ok) {
    ok = false;
#ifdef NGSCREEN_HAVE_ICONV
    if (!converter_) return {};
    const iconv_t cd = reinterpret_cast<iconv_t>(converter_);
    char in_buf[2] = {};
    for (std::size_t i = 0; i < sequence.size() && i < 2; ++i) in_buf[i] = static_cast<char>(sequence[i]);
    char out_buf[16];
    char* in = in_buf;
    std::size_t in_left = sequence.size();
    char* out = out_buf;
    std::size_t out_left = sizeof out_buf;
    const std::size_t r = iconv(cd, &in, &in_left, &out, &out_left);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    if (r == static_cast<std::size_t>(-1) || in_left != 0 || out == out_buf) return {};
    // A character that comes out as a control character is shown in hex.
    const auto first = static_cast<unsigned char>(out_buf[0]);
    if (first < 0x20 || first == 0x7F || (first == 0xC2 && static_cast<unsigned char>(out_buf[1]) < 0xA0))
        return {};
    ok = true;
    if (target_ == display_target::shift_jis) return std::string(as_chars(sequence));
    return std::string(out_buf, static_cast<std::size_t>(out - out_buf));
#else
    (void)sequence;
    return {};
#endif
}

std::vector<display_unit> sjis_display::units(byte_view text, std::size_t from, std::size_t to) {
    std::vector<display_unit> result;
    if (to > text.size()) to = text.size();
    std::size_t i = from;
    while (i < to) {
        display_unit u;
        u.offset = i;
        const byte b = text[i];
        if (b >= 0x20 && b < 0x7F) {
            u.length = 1;
            u.shown = std::string(1, static_cast<char>(b));
            u.columns = 1;
        } else {
            const bool pair = is_shift_jis_lead_byte(b) && i + 1 < text.size();
            u.length = pair ? 2 : 1;
            bool ok = false;
            if (pair || is_half_width_katakana(b)) u.shown = convert(text.subspan(i, u.length), ok);
            if (ok) {
                u.columns = pair ? 2 : 1;
            } else {
                u.shown.clear();
                for (std::size_t k = 0; k < u.length; ++k) append_hex_mark(u.shown, text[i + k]);
                u.columns = static_cast<int>(4 * u.length);
            }
        }
        i += u.length;
        result.push_back(std::move(u));
    }
    return result;
}

std::string sjis_display::show(byte_view text) {
    std::string s;
    for (const display_unit& u : units(text, 0, text.size())) s += u.shown;
    return s;
}

}  // namespace ngscreen::explain
