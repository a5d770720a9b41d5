// html_reader.cpp — the body carried into UTF-8 (each byte above 0x7F as
// a private-use character of its own, so CP932 survives gumbo untouched),
// built into a tree, styled in two worlds (the rules the reader is sure of,
// and those plus the ones it is not), and walked with an explicit stack
// into two readings: all the text either world shows, and the text both
// show.
#include "transform/html/html_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "base/segment.h"
#include "base/sjis_lead.h"
#include "transform/charsets/cp932_tables.h"
#include "transform/charsets/unicode_fold.h"
#include "transform/html/char_refs.h"
#include "transform/html/css_cascade.h"
#include "transform/html/html_text.h"

#if NGSCREEN_HAVE_GUMBO
#include <gumbo.h>
#endif

namespace ngscreen {

namespace {

// The tokenizer-level reading: html_text.h, then char_refs.h.
std::vector<byte> read_by_tokens(byte_view in, bool& japanese_seen) {
    // Copies the input because both passes write their result over the start of `text` and return
    // its new length; each resize keeps only that length, so the second pass reads what the first
    // left.
    std::vector<byte> text(in.begin(), in.end());
    text.resize(strip_html(text, text.data()));
    text.resize(decode_char_refs(text, text.data(), japanese_seen));
    return text;
}

}  // namespace

#if !NGSCREEN_HAVE_GUMBO

// Without gumbo there is no tree: the probe reports false, the text-node listing is empty, and
// reading always falls back to the tokenizer pass over what cut_at_zero leaves.
bool html_tree_available() { return false; }
std::string html_tree_text_nodes(std::string_view) { return {}; }
std::vector<byte> read_html_text(byte_view in, bool& japanese_seen) {
    return read_by_tokens(cut_at_zero(in), japanese_seen);
}

#else

namespace {

// The code points U+F780 to U+F7FF each take three UTF-8 bytes, so every byte above 0x7F reaches
// gumbo as one valid character and comes back out unchanged.
constexpr char32_t tunnel_base = 0xF700;  // byte b (0x80-0xFF) travels as U+F700 + b

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Bytes below 0x80 pass as they are and each other byte becomes three, so the output is at most
// three times the input. Example: 0x82 becomes U+F782, written EF 9E 82.
std::string to_tunnel(byte_view in) {
    std::string s;
    s.reserve(in.size() + in.size() / 2);
    for (const byte b : in) {
        if (b < 0x80) {
            s += static_cast<char>(b);
        } else {
            const char32_t cp = tunnel_base + b;
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return s;
}

// The next code point of valid UTF-8 (gumbo writes only that).
char32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte gives the number of continuation bytes (0xF0 and up three, 0xE0 two, else one)
    // and a mask for its payload bits; the loop stops at the string's end, so a cut sequence gives
    // a short value instead of reading past it.
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t cp = b & (0x3F >> more);
    while (more-- > 0 && i < s.size()) cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// A unit of text: a Unicode character, or CP932 bytes that came through
// the tunnel (one byte, or a lead and its trail kept whole).
using unit = std::uint32_t;
// Both flags lie above U+10FFFF, so no character is mistaken for them. raw_two packs a lead and
// trail as lead<<8|trail (0x82 then 0xA0 gives 0x800082A0); raw_one carries one byte. Since
// raw_two is above raw_one, is_raw and non_ascii cover both.
constexpr unit raw_one = 0x40000000u, raw_two = 0x80000000u;
bool is_raw(unit u) { return u >= raw_one; }
bool non_ascii(unit u) { return is_raw(u) || (u >= 0x80 && u < raw_one); }

// Tags whose end tags may be left out, and void elements: they never nest
// by their start tags alone.
bool never_nests(std::string_view name) {
    // count_tags skips these names when it measures depth, so optional end tags and void elements,
    // which the tree closes on its own, do not count as nesting.
    static constexpr std::string_view names[] = {
        "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr",
        "param", "keygen", "p", "li", "dt", "dd", "td", "th", "tr", "option", "optgroup", "rb", "rt", "rp",
        "rtc", "tbody", "thead", "tfoot", "colgroup", "caption", "head", "body", "html", "frame", "basefont",
        "bgsound", "image", "menuitem"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The deepest nesting the start and end tags can build, counted without
// the tree (elements that never nest by their start tags are not counted),
// and how many start tags there are.
struct tag_counts {
    std::size_t deepest = 0;
    std::size_t start_tags = 0;
};

// A scan for '<' without building a tree. Example: "<div><p><span></span></div>" counts three
// start tags; p is skipped for depth, so div gives 1, span 2, and deepest is 2.
tag_counts count_tags(byte_view s) {
    std::size_t depth = 0, deepest = 0, starts = 0;
    for (std::size_t i = 0; i < s.size();) {
        const void* lt = std::memchr(s.data() + i, '<', s.size() - i);
        if (!lt) break;
        i = static_cast<std::size_t>(static_cast<const byte*>(lt) - s.data()) + 1;
        const bool end = i < s.size() && s[i] == '/';
        std::size_t k = i + (end ? 1 : 0);
        std::string name;
        // Up to 16 letters, then letters or digits with no limit, so "h1" reads as h then 1. A '<'
        // not followed by a letter ("< 3", "<!--") gives an empty name and the scan resumes just
        // past the '<'.
        while (k < s.size() && name.size() < 16 && ((s[k] | 0x20) >= 'a' && (s[k] | 0x20) <= 'z'))
            name += static_cast<char>(s[k++] | 0x20);
        while (k < s.size() && (((s[k] | 0x20) >= 'a' && (s[k] | 0x20) <= 'z') || (s[k] >= '0' && s[k] <= '9')))
            name += static_cast<char>(s[k++] | 0x20);
        if (name.empty()) continue;
        // Start tags are counted before the never_nests test, so <p> and <br> count toward the
        // element limit even though they add no depth.
        if (!end) ++starts;
        if (never_nests(name)) continue;
        if (end) {
            // Depth never goes below zero, so stray end tags cannot offset the nesting of later
            // start tags.
            if (depth > 0) --depth;
        } else {
            deepest = std::max(deepest, ++depth);
        }
        i = k;
    }
    return {deepest, starts};
}

// ---------------------------------------------------------------- readings

struct bidi_frame {
    // Index in line_ where the frame's content begins; reset to 0 whenever a segment is written,
    // since the frame then goes on over a fresh line.
    std::size_t start = 0;
    bool reverse = false;
    bool from_char = false;  // opened by an override character
    bool barrier = false;    // a block: frames below it do not reach inside
    // Spans [start, end) of inner frames already drawn inside this one, so that reversing this
    // frame can turn each of them back to its own order.
    std::vector<std::pair<std::size_t, std::size_t>> children;
};

// One reading of the document: the segment being built, in units, with
// the right-to-left frames open over it, and the CP932 text written.
class reading {
public:
    // Both readings of a walker hold the same flag, so CP932 or folded output from either one sets
    // it.
    explicit reading(bool& japanese_seen) : japanese_seen_(japanese_seen) {}

    // Override characters are handled here, not written: 0x202E opens a reversing frame and 0x202D
    // a plain one, the other openers open plain frames, and the two closers end a frame only when
    // a character opened it, so they can never close an element's frame. 0x2029 ends the
    // paragraph; the three marks are dropped.
    void text_unit(unit u) {
        switch (u) {
            case 0x202E: case 0x202D: open(u == 0x202E, true); return;
            case 0x202B: case 0x202A: case 0x2066: case 0x2067: case 0x2068: open(false, true); return;
            case 0x202C: case 0x2069:
                if (!frames_.empty() && frames_.back().from_char) close_top();
                return;
            case 0x2029: boundary(true); return;
            case 0x200E: case 0x200F: case 0x061C: return;
            default: break;
        }
        if (pending_space_) {
            // A pending space becomes one ' ' before the next unit, except at a line's start or
            // where a newline sits between two non-ASCII units: "a\nb" gives "a b", while two
            // CP932 characters split by a newline join with no space.
            const bool cjk_break = pending_newline_ && !line_.empty() && non_ascii(line_.back()) && non_ascii(u);
            if (!cjk_break && !line_.empty()) line_.push_back(' ');
            pending_space_ = pending_newline_ = false;
        }
        line_.push_back(u);
    }
    // Runs of white space collapse: any number of calls leaves one pending space, which remembers
    // whether any of them was a newline.
    void space(bool newline) {
        pending_space_ = true;
        pending_newline_ = pending_newline_ || newline;
    }
    // Used for preserved white space: the space goes in as written, with no collapsing and without
    // writing any pending space first.
    void raw_space(unit u) { line_.push_back(u); }

    // An element that orders its content as a unit of its own.
    void open(bool reverse, bool from_char) { frames_.push_back({line_.size(), reverse, from_char, false, {}}); }
    // Closes the element's frame and any override character opened inside it.
    void close_element_frame() {
        while (!frames_.empty() && frames_.back().from_char) close_top();
        // A barrier on top is left for leave_block, so an element never pops a block's barrier;
        // override frames opened inside the element are closed first because they sit above its
        // own frame.
        if (!frames_.empty() && !frames_.back().barrier) close_top();
    }
    // The boundary first writes the text before the block as a segment of its own; the barrier
    // then keeps frames opened outside the block from reordering text inside it.
    void enter_block() {
        boundary(true);
        frames_.push_back({0, false, false, true, {}});
    }
    // Writes the block's last line, drops every frame still open inside the block and then its
    // barrier; the frames outside restart at 0 with no children because the line they covered has
    // already been written.
    void leave_block() {
        boundary(true);
        while (!frames_.empty() && !frames_.back().barrier) frames_.pop_back();
        if (!frames_.empty()) frames_.pop_back();
        for (bidi_frame& f : frames_) {
            f.start = 0;
            f.children.clear();
        }
    }
    // Ends the segment: the open frames above the nearest block are drawn,
    // the line written, and the frames go on over the next line. A
    // paragraph's end also ends what override characters opened.
    void boundary(bool paragraph) {
        // Finds the first frame above the nearest barrier; only frames above it are drawn,
        // innermost first, so a frame is reversed before the frame that encloses it.
        std::size_t barrier = frames_.size();
        while (barrier > 0 && !frames_[barrier - 1].barrier) --barrier;
        for (std::size_t k = frames_.size(); k > barrier; --k) {
            draw(frames_[k - 1], line_.size());
            // Each drawn frame is recorded as a child of the frame just below it, which makes the
            // outer draw keep the inner span's order.
            if (k - 1 > barrier) frames_[k - 2].children.push_back({frames_[k - 1].start, line_.size()});
        }
        flush();
        // Only a paragraph's end drops override-character frames; a line break inside pre text
        // keeps them open over the next line.
        if (paragraph)
            while (frames_.size() > barrier && frames_.back().from_char) frames_.pop_back();
        // The frames above the barrier go on over the next line, which starts empty, so their
        // starts return to 0 and their child spans are forgotten.
        for (std::size_t k = barrier; k < frames_.size(); ++k) {
            frames_[k].start = 0;
            frames_[k].children.clear();
        }
        pending_space_ = pending_newline_ = false;
        // Pending spaces never carry across a segment, and the next non-empty flush writes
        // segment_boundary before its text.
        want_boundary_ = true;
    }
    // Every frame still open is closed and drawn, barriers are dropped without drawing, and the
    // last line is written; out_ is moved out, so a reading is finished only once.
    std::vector<byte> finish() {
        while (!frames_.empty()) {
            if (frames_.back().barrier) frames_.pop_back();
            else close_top();
        }
        flush();
        return std::move(out_);
    }

private:
    // Draws the frame over the line as it stands, then records its span as a child of the frame
    // below unless that one is a barrier, whose content is never drawn.
    void close_top() {
        bidi_frame f = std::move(frames_.back());
        frames_.pop_back();
        draw(f, line_.size());
        if (!frames_.empty() && !frames_.back().barrier) frames_.back().children.push_back({f.start, line_.size()});
    }
    // A frame that turns its content round turns round the order of its
    // characters and inner units, each inner unit keeping its own order.
    void draw(const bidi_frame& f, std::size_t end) {
        // Example: a reversing frame over "abcd" with a plain child at [1,3) ("bc"): the whole
        // reverse gives "dcba", the child's mirrored span [1,3) is reversed back, and the result
        // is "dbca".
        if (!f.reverse || end <= f.start) return;
        std::reverse(line_.begin() + static_cast<std::ptrdiff_t>(f.start), line_.begin() + static_cast<std::ptrdiff_t>(end));
        for (const auto& [s, e] : f.children) {
            // A child at [s,e) lands at the mirrored place after the whole reversal: with the
            // frame at [0,4) and the child at [1,3), ns = 0+4-3 = 1 and ne = 0+4-1 = 3.
            const std::size_t ns = f.start + end - e, ne = f.start + end - s;
            std::reverse(line_.begin() + static_cast<std::ptrdiff_t>(ns), line_.begin() + static_cast<std::ptrdiff_t>(ne));
        }
    }
    void flush() {
        // An empty line returns before want_boundary_ is cleared, so a boundary asked for by an
        // empty segment falls before the next text that is written.
        if (line_.empty()) return;
        // The separator goes only between segments, never before the first byte of output.
        if (want_boundary_ && !out_.empty()) out_.push_back(segment_boundary);
        want_boundary_ = false;
        byte buf[8];
        for (const unit u : line_) {
            // raw_two is tested first because a packed pair is also at or above raw_one; the
            // pair's lead is the second byte of the unit and its trail the lowest.
            if (u >= raw_two) {
                out_.push_back(static_cast<byte>(u >> 8));
                out_.push_back(static_cast<byte>(u));
            } else if (u >= raw_one) {
                out_.push_back(static_cast<byte>(u));
            } else if (u < 0x80) {
                // Control characters are no text a reader sees; the
                // segment byte is the walk's alone.
                if (u >= 0x20 || u == '\n' || u == '\t') out_.push_back(static_cast<byte>(u));
            } else if (const std::uint16_t code = cp932_from_unicode(u)) {
                const std::size_t n = put_cp932(code, buf, japanese_seen_);
                out_.insert(out_.end(), buf, buf + n);
            } else {
                const std::size_t n = put_unicode_fold(u, buf, japanese_seen_);
                out_.insert(out_.end(), buf, buf + n);
            }
        }
        line_.clear();
    }

    // The flag belongs to the caller; line_ holds the current segment's units, frames_ the open
    // frames in opening order with barriers among them, and out_ every segment written so far.
    bool& japanese_seen_;
    std::vector<unit> line_;
    std::vector<bidi_frame> frames_;
    std::vector<byte> out_;
    bool pending_space_ = false, pending_newline_ = false, want_boundary_ = false;
};

// The units of a text, CP932 pairs kept whole.
void to_units(std::string_view s, std::vector<unit>& out) {
    // A tunnelled lead byte is packed with the next unit when that unit is an ASCII 0x40 to 0x7E
    // or a tunnelled 0x80 to 0xFC byte; i moves past the trail only when it is taken. Example:
    // bytes 82 A0 become one raw_two unit.
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = next_code_point(s, i);
        if (cp >= tunnel_base + 0x80 && cp <= tunnel_base + 0xFF) {
            const auto b = static_cast<byte>(cp - tunnel_base);
            if (is_sjis_lead(b) && i < s.size()) {
                std::size_t j = i;
                const char32_t next = next_code_point(s, j);
                const bool trail = (next >= 0x40 && next <= 0x7E) || (next >= tunnel_base + 0x80 && next <= tunnel_base + 0xFC);
                if (trail) {
                    const auto t = static_cast<byte>(next >= tunnel_base ? next - tunnel_base : next);
                    out.push_back(raw_two | unit{b} << 8 | t);
                    i = j;
                    continue;
                }
            }
            out.push_back(raw_one | b);
            continue;
        }
        // These space characters become an ordinary ' ' so that is_space and the collapsing in
        // reading treat them like any other space.
        if (cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x3000 || cp == 0x202F) cp = ' ';
        out.push_back(cp);
    }
}

// ---------------------------------------------------------------- style

struct colour {
    // Channels run from 0 to 255 and a from 0 to 1; known false means the value could not be read,
    // and shows_text then skips any test that needs it.
    double r = 0, g = 0, b = 0, a = 1;
    bool known = false;
};

// An optional sign, then digits and dots, then letters or '%' as the unit, lowered. Example:
// "12.5PX" gives 12.5 and "px"; "px" alone fails. No leading space is skipped, so callers trim
// first.
bool parse_number(std::string_view s, double& v, std::string& unit_out) {
    std::size_t i = 0;
    std::string digits;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) digits += s[i++];
    bool any = false;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
        digits += s[i++];
        any = true;
    }
    if (!any) return false;
    // strtod stops at a second dot, so "1.2.3" reads as 1.2.
    v = std::strtod(digits.c_str(), nullptr);
    unit_out.clear();
    while (i < s.size() && (((s[i] | 0x20) >= 'a' && (s[i] | 0x20) <= 'z') || s[i] == '%')) unit_out += lower(s[i++]);
    return true;
}

// Only ASCII letters are lowered; everything else stays byte for byte.
std::string lower_trim(std::string_view s) {
    while (!s.empty() && is_space(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && is_space(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    std::string r(s);
    for (char& c : r) c = lower(c);
    return r;
}

// Splits on spaces and on commas outside parentheses, lowering letters. Example: "1px Solid rgb(0,
// 0, 0)" gives "1px", "solid" and "rgb(0, 0, 0)".
std::vector<std::string> words_of(std::string_view s) {
    std::vector<std::string> w;
    std::string cur;
    int depth = 0;
    for (const char c : s) {
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        // At depth above zero neither spaces nor commas split, so a function call stays one word,
        // spaces and all.
        if ((is_space(static_cast<unsigned char>(c)) || (c == ',' && depth == 0)) && depth == 0) {
            if (!cur.empty()) w.push_back(cur);
            cur.clear();
        } else {
            cur += lower(c);
        }
    }
    if (!cur.empty()) w.push_back(cur);
    return w;
}

// A length in px, with `font_px` for em (and % where given); false when
// the value is no length (auto, a keyword).
bool length_px(std::string_view v, double font_px, double& px) {
    // Examples at 16px: 12pt gives 16px, 2em 32px, 50% 8px; rem always uses 16 whatever the root's
    // size, and each viewport unit counts as 8px.
    double n;
    std::string u;
    if (!parse_number(v, n, u)) return false;
    if (u.empty() || u == "px") px = n;
    else if (u == "pt") px = n * 4 / 3;
    else if (u == "pc") px = n * 16;
    else if (u == "em") px = n * font_px;
    else if (u == "rem") px = n * 16;
    else if (u == "ex" || u == "ch") px = n * font_px / 2;
    else if (u == "in") px = n * 96;
    else if (u == "cm") px = n * 96 / 2.54;
    else if (u == "mm") px = n * 96 / 25.4;
    else if (u == "vw" || u == "vh" || u == "vmin" || u == "vmax") px = n * 8;
    else if (u == "%") px = n * font_px / 100;
    else return false;
    return true;
}

// Reads hex, rgb/rgba, hsl/hsla, transparent and a short table of names; any other text leaves
// known false, and an hsl colour of middling lightness is known only when it is nearly
// see-through.
colour parse_colour(std::string_view text) {
    const std::string v = lower_trim(text);
    colour c;
    const auto hex = [](char h) { return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1; };
    if (!v.empty() && v[0] == '#') {
        const std::string_view h = std::string_view(v).substr(1);
        for (const char ch : h)
            if (hex(ch) < 0) return c;
        if (h.size() == 3 || h.size() == 4) {
            // Each short digit is doubled by multiplying by 17: "#f00" gives 255, 0, 0; a fourth
            // digit is alpha, out of 15.
            c.r = hex(h[0]) * 17; c.g = hex(h[1]) * 17; c.b = hex(h[2]) * 17;
            c.a = h.size() == 4 ? hex(h[3]) / 15.0 : 1;
        } else if (h.size() == 6 || h.size() == 8) {
            c.r = hex(h[0]) * 16 + hex(h[1]); c.g = hex(h[2]) * 16 + hex(h[3]); c.b = hex(h[4]) * 16 + hex(h[5]);
            // The eighth and seventh digits give alpha out of 255, so "#00000000" is fully
            // see-through.
            c.a = h.size() == 8 ? (hex(h[6]) * 16 + hex(h[7])) / 255.0 : 1;
        } else {
            return c;
        }
        c.known = true;
        return c;
    }
    if (v.rfind("rgb", 0) == 0 || v.rfind("hsl", 0) == 0) {
        const std::size_t open = v.find('('), close = v.rfind(')');
        // The text between the first '(' and the last ')' is read; without both, or with them in
        // the wrong order, the colour stays unknown.
        if (open == std::string::npos || close == std::string::npos || close < open) return c;
        std::string inner = v.substr(open + 1, close - open - 1);
        for (char& ch : inner)
            if (ch == ',' || ch == '/') ch = ' ';
        const std::vector<std::string> parts = words_of(inner);
        // Fewer than three numbers, or any part that is no number, leaves the colour unknown; a
        // fifth part onward is ignored.
        if (parts.size() < 3) return c;
        double n[4] = {0, 0, 0, 1};
        for (std::size_t k = 0; k < parts.size() && k < 4; ++k) {
            std::string u;
            if (!parse_number(parts[k], n[k], u)) return c;
            // A percentage in the first three places is taken out of 255 and in the fourth as a
            // fraction: "50%" gives 127.5, or 0.5 as alpha.
            if (u == "%") n[k] = k < 3 ? n[k] * 255 / 100 : n[k] / 100;
        }
        if (v[0] == 'h') {
            // Only the alpha and the lightness extremes matter here.
            const double l = n[2] / 255 * 100 / 100;
            c.r = c.g = c.b = l >= 0.995 ? 255 : l <= 0.005 ? 0 : -1000;
            if (c.r < 0) {
                c.a = n[3];
                c.known = n[3] < 0.1;  // a see-through colour hides whatever its hue
                c.r = c.g = c.b = 128;
                return c;
            }
        } else {
            c.r = n[0]; c.g = n[1]; c.b = n[2];
        }
        c.a = n[3];
        c.known = true;
        return c;
    }
    struct named { const char* name; int r, g, b; };
    static constexpr named names[] = {
        {"white", 255, 255, 255}, {"black", 0, 0, 0}, {"red", 255, 0, 0}, {"green", 0, 128, 0},
        {"blue", 0, 0, 255}, {"yellow", 255, 255, 0}, {"gray", 128, 128, 128}, {"grey", 128, 128, 128},
        {"silver", 192, 192, 192}, {"maroon", 128, 0, 0}, {"navy", 0, 0, 128}, {"purple", 128, 0, 128},
        {"teal", 0, 128, 128}, {"olive", 128, 128, 0}, {"lime", 0, 255, 0}, {"aqua", 0, 255, 255},
        {"fuchsia", 255, 0, 255}, {"orange", 255, 165, 0}, {"snow", 255, 250, 250}, {"ivory", 255, 255, 240},
        {"whitesmoke", 245, 245, 245}, {"ghostwhite", 248, 248, 255}, {"floralwhite", 255, 250, 240},
        {"seashell", 255, 245, 238}, {"mintcream", 245, 255, 250}, {"azure", 240, 255, 255},
        {"aliceblue", 240, 248, 255}, {"honeydew", 240, 255, 240}, {"linen", 250, 240, 230},
    };
    // Known and fully see-through, which shows_text reads as hidden text when used as a colour.
    if (v == "transparent") {
        c.a = 0;
        c.known = true;
        return c;
    }
    // A name not in the table leaves the colour unknown, and then shows_text tests neither its
    // alpha nor its contrast.
    for (const named& n : names)
        if (v == n.name) {
            c.r = n.r; c.g = n.g; c.b = n.b;
            c.known = true;
        }
    return c;
}

// What the cascade said, for one world: the last declaration of each
// property that matters.
struct declared {
    // Each field points at the value of the last css_declaration passed to take for that property,
    // so those declarations must outlive this struct; null means the property was never declared.
    const std::string* display = nullptr;
    const std::string* visibility = nullptr;
    const std::string* font_size = nullptr;
    const std::string* font = nullptr;
    const std::string* color = nullptr;
    const std::string* background = nullptr;
    const std::string* opacity = nullptr;
    const std::string* position = nullptr;
    const std::string* left = nullptr;
    const std::string* top = nullptr;
    const std::string* margin_left = nullptr;
    const std::string* margin_top = nullptr;
    const std::string* margin = nullptr;
    const std::string* text_indent = nullptr;
    const std::string* width = nullptr;
    const std::string* height = nullptr;
    const std::string* max_width = nullptr;
    const std::string* max_height = nullptr;
    const std::string* overflow = nullptr;
    const std::string* clip = nullptr;
    const std::string* clip_path = nullptr;
    const std::string* transform = nullptr;
    const std::string* direction = nullptr;
    const std::string* unicode_bidi = nullptr;
    const std::string* content = nullptr;
    const std::string* mso_hide = nullptr;
    const std::string* white_space = nullptr;

    // Declarations arrive weakest first, so a later call for the same property overwrites the
    // earlier pointer, and the strongest one remains.
    void take(const css_declaration& d) {
        const std::string& p = d.property;
        const std::string* v = &d.value;
        if (p == "display") display = v;
        else if (p == "visibility") visibility = v;
        else if (p == "font-size") font_size = v;
        else if (p == "font") { font = v; font_size = nullptr; }
        else if (p == "color") color = v;
        else if (p == "background-color" || p == "background") background = v;
        else if (p == "opacity") opacity = v;
        else if (p == "position") position = v;
        else if (p == "left") left = v;
        else if (p == "top") top = v;
        else if (p == "margin-left") margin_left = v;
        else if (p == "margin-top") margin_top = v;
        else if (p == "margin") margin = v;
        else if (p == "text-indent") text_indent = v;
        else if (p == "width") width = v;
        else if (p == "height") height = v;
        else if (p == "max-width") max_width = v;
        else if (p == "max-height") max_height = v;
        else if (p == "overflow" || p == "overflow-x" || p == "overflow-y") {
            // A later overflow value replaces an earlier one only when it hides or clips:
            // overflow-x hidden followed by overflow-y auto keeps hidden.
            if (!overflow || lower_trim(*v).find("hidden") != std::string::npos || lower_trim(*v).find("clip") != std::string::npos)
                overflow = v;
        }
        else if (p == "clip") clip = v;
        else if (p == "clip-path" || p == "-webkit-clip-path") clip_path = v;
        else if (p == "transform") transform = v;
        else if (p == "direction") direction = v;
        else if (p == "unicode-bidi") unicode_bidi = v;
        else if (p == "content") content = v;
        else if (p == "mso-hide") mso_hide = v;
        else if (p == "white-space") white_space = v;
    }
};

// The style one world gives an element, inherited values included.
struct world_style {
    // Both flags and all values are copied from the parent by apply, so they pass down to every
    // descendant; invisible can be cleared by a child, gone cannot.
    bool gone = false;         // no box: display none, or a box no one sees
    bool invisible = false;    // visibility hidden (a child may show again)
    double font_px = 16;
    colour text{0, 0, 0, 1, true};
    colour back{255, 255, 255, 1, true};
    double opacity = 1;

    // Text counts as not seen when it is below 2px, opacity under 0.1, a nearly see-through
    // colour, or within 8 of the background on every channel: #fafafa on white differs by 5 and is
    // hidden.
    bool shows_text() const {
        if (gone || invisible || font_px < 2 || opacity < 0.1) return false;
        if (text.known && text.a < 0.1) return false;
        if (text.known && back.known &&
            std::fabs(text.r - back.r) <= 8 && std::fabs(text.g - back.g) <= 8 && std::fabs(text.b - back.b) <= 8)
            return false;
        return true;
    }
};

// Returns -1 for anything that is no size keyword; "smaller" under a 16px parent gives about
// 13.3px.
double keyword_font_px(const std::string& v, double parent) {
    static constexpr std::pair<const char*, double> k[] = {
        {"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16}, {"large", 18},
        {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
    for (const auto& [name, px] : k)
        if (v == name) return px;
    if (v == "smaller") return parent / 1.2;
    if (v == "larger") return parent * 1.2;
    return -1;
}

bool hides_off_page(const std::string* v, double font_px) {
    double px;
    // A length of -500px or less puts the box out of sight, e.g. left:-9999px; keywords and
    // unreadable values do not count.
    return v && length_px(lower_trim(*v), font_px, px) && px <= -500;
}

bool tiny(const std::string* v, double font_px) {
    double px;
    // At most 1px counts, "0" included since a bare number is read as px; percentages never count,
    // as their base here is unknown.
    return v && length_px(lower_trim(*v), font_px, px) && px <= 1 && lower_trim(*v).find('%') == std::string::npos;
}

// Starts from the parent's style of the same world, so every value is inherited unless a
// declaration changes it; display_out gives the resolved display for the caller's block test.
world_style apply(const world_style& parent, const declared& d, bool default_block, bool hidden_attribute,
                  std::string& display_out) {
    world_style s = parent;
    // The hidden attribute counts only when no display is declared, so a declared display, even
    // "inherit", overrides it.
    std::string display = d.display ? lower_trim(*d.display) : (hidden_attribute ? "none" : "");
    if (display.empty() || display == "inherit" || display == "initial" || display == "unset" || display == "revert")
        display = default_block ? "block" : "inline";
    display_out = display;
    if (display == "none") s.gone = true;
    // Only hidden, collapse and visible change the inherited flag; any other value keeps the
    // parent's.
    if (d.visibility) {
        const std::string v = lower_trim(*d.visibility);
        if (v == "hidden" || v == "collapse") s.invisible = true;
        else if (v == "visible") s.invisible = false;
    }
    const auto set_font = [&](const std::string& v) {
        const double k = keyword_font_px(v, parent.font_px);
        double px;
        if (k >= 0) s.font_px = k;
        else if (length_px(v, parent.font_px, px) && px >= 0) s.font_px = px;
    };
    // font-size is applied first and a font shorthand after it, so when both are present the
    // shorthand's size is the one kept.
    if (d.font_size) set_font(lower_trim(*d.font_size));
    if (d.font) {
        // The size is the first word that is a length or a size keyword,
        // before any "/line-height".
        for (const std::string& w : words_of(*d.font)) {
            const std::string size = w.substr(0, w.find('/'));
            double px;
            if (keyword_font_px(size, parent.font_px) >= 0 || length_px(size, parent.font_px, px)) {
                if (!(size.find_first_of("0123456789") != std::string::npos &&
                      size.find_first_not_of("0123456789.") == std::string::npos && w.find('/') == std::string::npos &&
                      size != "0")) {
                    set_font(size);
                    break;
                }
            }
        }
    }
    // A colour that cannot be read, other than "inherit", makes the text colour unknown, so the
    // contrast test no longer fires on a guess.
    if (d.color) {
        const colour c = parse_colour(*d.color);
        if (c.known) s.text = c;
        else if (lower_trim(*d.color) != "inherit") s.text.known = false;
    }
    if (d.background) {
        const std::string v = lower_trim(*d.background);
        // An image or gradient background leaves the colour under the text unknown; otherwise the
        // last word that is a colour with alpha of at least 0.5 becomes the background.
        if (v.find("url(") != std::string::npos || v.find("gradient") != std::string::npos) {
            s.back.known = false;
        } else {
            for (const std::string& w : words_of(v)) {
                const colour c = parse_colour(w);
                if (c.known && c.a >= 0.5) s.back = c;
                else if (c.known) continue;
            }
        }
    }
    if (d.opacity) {
        double o;
        std::string u;
        // Opacity multiplies the parent's: 0.5 inside 0.1 gives 0.05, under the 0.1 that
        // shows_text needs; "50%" counts as 0.5.
        if (parse_number(lower_trim(*d.opacity), o, u)) s.opacity *= u == "%" ? o / 100 : o;
    }
    const std::string position = d.position ? lower_trim(*d.position) : "";
    // left and top move the box only when it is positioned this way, so only then do they hide it.
    const bool placed = position == "absolute" || position == "fixed" || position == "relative";
    if (placed && (hides_off_page(d.left, s.font_px) || hides_off_page(d.top, s.font_px))) s.gone = true;
    // Margins and text-indent far negative hide the box whatever its position.
    if (hides_off_page(d.margin_left, s.font_px) || hides_off_page(d.margin_top, s.font_px) ||
        hides_off_page(d.text_indent, s.font_px))
        s.gone = true;
    if (d.margin) {
        const std::vector<std::string> m = words_of(*d.margin);
        const std::string* top = m.empty() ? nullptr : &m[0];
        // One word sets every side; with two or three the second word is the left; with four the
        // fourth is.
        const std::string* left = m.size() == 4 ? &m[3] : m.size() >= 2 ? &m[1] : top;
        if (hides_off_page(top, s.font_px) || hides_off_page(left, s.font_px)) s.gone = true;
    }
    const std::string overflow = d.overflow ? lower_trim(*d.overflow) : "";
    // Clipping hides the box only together with a size of at most 1px in some direction, e.g.
    // overflow:hidden with height:0.
    if (overflow.find("hidden") != std::string::npos || overflow.find("clip") != std::string::npos)
        if (tiny(d.width, s.font_px) || tiny(d.height, s.font_px) || tiny(d.max_width, s.font_px) ||
            tiny(d.max_height, s.font_px))
            s.gone = true;
    // clip acts only on absolutely positioned or fixed boxes, as the property needs.
    if (d.clip && (position == "absolute" || position == "fixed")) {
        std::string inner = lower_trim(*d.clip);
        if (inner.rfind("rect(", 0) == 0) {
            for (char& ch : inner)
                if (ch == ',' || ch == '(' || ch == ')') ch = ' ';
            const std::vector<std::string> w = words_of(inner);
            double v[4];
            // After punctuation becomes spaces the words are "rect" and four lengths; "auto" or
            // any other non-length leaves the box as it is. Example: rect(0 0 0 0) has height 0
            // and hides the box.
            bool ok = w.size() == 5;
            for (int k = 0; ok && k < 4; ++k) ok = length_px(w[k + 1], s.font_px, v[k]);
            // rect(top, right, bottom, left)
            if (ok && (v[2] - v[0] <= 1 || v[1] - v[3] <= 1)) s.gone = true;
        }
    }
    if (d.clip_path) {
        const std::string v = lower_trim(*d.clip_path);
        double n;
        std::string u;
        // An inset of 50% or more from each side leaves nothing; a circle of radius zero is read
        // the same way.
        if (v.rfind("inset(", 0) == 0 && parse_number(v.substr(6), n, u) && u == "%" && n >= 50) s.gone = true;
        if (v.rfind("circle(", 0) == 0 && parse_number(v.substr(7), n, u) && n == 0) s.gone = true;
    }
    if (d.transform) {
        const std::string v = lower_trim(*d.transform);
        for (const char* f : {"scale(", "scalex(", "scaley("}) {
            const std::size_t at = v.find(f);
            double n;
            std::string u;
            // Any scale factor with magnitude under 0.05 makes the box too small to read; names
            // are lowered, so scaleX( matches too.
            if (at != std::string::npos && parse_number(v.substr(at + std::strlen(f)), n, u) && std::fabs(n) < 0.05)
                s.gone = true;
        }
    }
    return s;
}

// The text of a `content` value: its strings, and attr() of the element.
std::string content_text(const std::string* v, const GumboElement& el) {
    if (!v) return {};
    std::string out;
    const std::string& s = *v;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            ++i;
            while (i < s.size() && s[i] != c) {
                if (s[i] == '\\' && i + 1 < s.size()) {
                    ++i;
                    std::size_t k = i;
                    char32_t cp = 0;
                    // An escape is up to six hex digits; the code point is written as UTF-8, so
                    // "\2022 " adds three bytes.
                    while (k < s.size() && k - i < 6 && std::isxdigit(static_cast<unsigned char>(s[k]))) {
                        cp = cp * 16 + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(s[k])) ? s[k] - '0' : (s[k] | 0x20) - 'a' + 10);
                        ++k;
                    }
                    if (k > i) {
                        // One space after the hex digits ends the escape and is not part of the
                        // text.
                        if (k < s.size() && s[k] == ' ') ++k;
                        i = k;
                        // A zero code point, a surrogate or one beyond U+10FFFF adds nothing; the
                        // digits are still consumed.
                        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
                        if (cp < 0x80) out += static_cast<char>(cp);
                        else if (cp < 0x800) { out += static_cast<char>(0xC0 | cp >> 6); out += static_cast<char>(0x80 | (cp & 0x3F)); }
                        else if (cp < 0x10000) { out += static_cast<char>(0xE0 | cp >> 12); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
                        else { out += static_cast<char>(0xF0 | cp >> 18); out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
                        continue;
                    }
                    // A backslash before a newline continues the string and adds nothing; before
                    // any other character that character is copied as it is.
                    if (s[i] == '\n') { ++i; continue; }
                }
                out += s[i++];
            }
            // Skips the closing quote; at the value's end this only moves i past the size, which
            // ends the loop.
            ++i;
        } else if ((c | 0x20) == 'a' && lower_trim(s.substr(i, 5)) == "attr(") {
            const std::size_t close = s.find(')', i);
            if (close == std::string::npos) break;
            const std::string name = lower_trim(s.substr(i + 5, close - i - 5));
            if (const GumboAttribute* a = gumbo_get_attribute(&el.attributes, name.c_str())) out += a->value;
            i = close + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Fills css_element::attribute: the node is a gumbo element, and the name is copied into a
// std::string because gumbo wants a terminated C string.
const char* attribute_of(const void* node, std::string_view name) {
    const auto* n = static_cast<const GumboNode*>(node);
    const GumboAttribute* a = gumbo_get_attribute(&n->v.element.attributes, std::string(name).c_str());
    return a ? a->value : nullptr;
}

const char* attr(const GumboElement& el, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&el.attributes, name);
    return a ? a->value : nullptr;
}

// The element's tag, checked against the name it was written with: this
// gumbo's tag table takes some names it does not know for others
// ("dialog" for "spacer"), so a tag whose written name differs from its
// table name is read by its written name.
GumboTag verified_tag(const GumboElement& el, std::string& written) {
    // The written name is read from the source text after '<', up to 64 characters, ending at '/',
    // '>' or a space.
    written.clear();
    const GumboStringPiece piece = el.original_tag;
    if (piece.data && piece.length >= 2 && piece.data[0] == '<') {
        for (std::size_t k = 1; k < piece.length && k < 65; ++k) {
            const char c = piece.data[k];
            if (c == '/' || c == '>' || is_space(static_cast<unsigned char>(c))) break;
            written += lower(c);
        }
    }
    // Unknown and foreign elements, and those with no source text, keep gumbo's tag as it is.
    if (el.tag == GUMBO_TAG_UNKNOWN || el.tag_namespace != GUMBO_NAMESPACE_HTML || written.empty()) return el.tag;
    // A written name that differs from the table's name is read as unknown, and enter then uses
    // the written name as the element's tag.
    return written == gumbo_normalized_tagname(el.tag) ? el.tag : GUMBO_TAG_UNKNOWN;
}

// The elements that start a block when no display is declared; an element missing here counts as
// inline.
bool block_by_default(GumboTag t) {
    switch (t) {
        case GUMBO_TAG_ADDRESS: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE: case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_BODY: case GUMBO_TAG_CENTER: case GUMBO_TAG_DD: case GUMBO_TAG_DETAILS:
        case GUMBO_TAG_DIR: case GUMBO_TAG_DIV: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FOOTER: case GUMBO_TAG_FORM:
        case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
        case GUMBO_TAG_H6: case GUMBO_TAG_HEADER: case GUMBO_TAG_HGROUP: case GUMBO_TAG_HR: case GUMBO_TAG_HTML:
        case GUMBO_TAG_LEGEND: case GUMBO_TAG_LI: case GUMBO_TAG_LISTING: case GUMBO_TAG_MAIN: case GUMBO_TAG_MENU:
        case GUMBO_TAG_NAV: case GUMBO_TAG_OL: case GUMBO_TAG_P: case GUMBO_TAG_PLAINTEXT: case GUMBO_TAG_PRE:
        case GUMBO_TAG_SECTION: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_TABLE: case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_TBODY: case GUMBO_TAG_THEAD: case GUMBO_TAG_TFOOT: case GUMBO_TAG_TR: case GUMBO_TAG_TD:
        case GUMBO_TAG_TH: case GUMBO_TAG_UL: case GUMBO_TAG_XMP: case GUMBO_TAG_TITLE: case GUMBO_TAG_OPTION:
        case GUMBO_TAG_OPTGROUP: case GUMBO_TAG_FRAMESET:
            return true;
        default:
            return false;
    }
}

// Elements whose content no reader sees, whatever the style says.
bool never_shown(const GumboElement& el, GumboTag tag) {
    // In SVG only title and desc are never shown; other SVG elements go on to be styled.
    if (el.tag_namespace == GUMBO_NAMESPACE_SVG) return tag == GUMBO_TAG_TITLE || tag == GUMBO_TAG_DESC;
    switch (tag) {
        case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED: case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_AUDIO: case GUMBO_TAG_VIDEO:
        case GUMBO_TAG_PARAM: case GUMBO_TAG_RP: case GUMBO_TAG_DATALIST: case GUMBO_TAG_META: case GUMBO_TAG_LINK:
        case GUMBO_TAG_BASE:
            return true;
        default:
            return false;
    }
}

bool display_is_block(const std::string& d) {
    // Anything but these counts as a block and so breaks the segment: inline-block, flex and
    // table-cell do, while ruby and ruby-text do not.
    return !(d == "inline" || d == "contents" || d == "none" || d.rfind("ruby", 0) == 0);
}

bool pre_white_space(const declared& d, bool parent_pre, GumboTag tag) {
    // A declared white-space decides alone, so "normal" turns preserving off even inside <pre>;
    // otherwise it is inherited or comes from the tag.
    if (d.white_space) {
        const std::string v = lower_trim(*d.white_space);
        return v == "pre" || v == "pre-wrap" || v == "pre-line" || v == "break-spaces";
    }
    return parent_pre || tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_TEXTAREA || tag == GUMBO_TAG_LISTING ||
           tag == GUMBO_TAG_PLAINTEXT || tag == GUMBO_TAG_XMP;
}

// ---------------------------------------------------------------- the walk

struct open_element {
    // node is the document at the bottom of the stack and an element everywhere above it;
    // next_child is the index of the next child to visit.
    const GumboNode* node = nullptr;
    unsigned next_child = 0;
    world_style sure, all;  // the world of sure rules; the world of every rule
    bool in_first = true;   // text here goes to the first reading
    bool in_second = true;  // ... and to the second
    bool maybe = false;     // inside content only some programs show
    bool pre = false;
    // Whether entering this element called enter_block on each reading, so leave calls leave_block
    // on the same ones.
    bool block_first = false, block_second = false;
    // Set when enter opened a bidi frame on the element's readings, which leave must close.
    bool frame = false;
    std::string tag;  // lower case, for selectors
    // The ::after text for each reading, written when the element ends.
    std::string after_first, after_second;
    // The selector's view of this element; its string_views point into tag and into gumbo's
    // attribute strings, so the open_element must stay where it is while they are used.
    css_element as_selected;
};

// Walks the tree depth first with an explicit stack, styling each element in both worlds and
// feeding first_ the text either world shows and second_ the text both show.
class walker {
public:
    walker(bool& japanese_seen, css_cascade& cascade, std::size_t content_budget)
        : first_(japanese_seen), second_(japanese_seen), cascade_(cascade), content_budget_(content_budget) {}

    // Each turn either visits the top element's next child or, when none are left, closes it; a
    // std::deque keeps references to the elements below valid while others are pushed.
    void walk(const GumboNode* root) {
        std::deque<open_element> stack;
        open_element doc;
        doc.node = root;
        stack.push_back(std::move(doc));
        while (!stack.empty()) {
            open_element& top = stack.back();
            const GumboVector& children =
                top.node->type == GUMBO_NODE_DOCUMENT ? top.node->v.document.children : top.node->v.element.children;
            // leave writes ::after text and closes frames and blocks before the element is popped,
            // after all its children.
            if (top.next_child >= children.length) {
                leave(top);
                stack.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children.data[top.next_child++]);
            switch (child->type) {
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_CDATA:
                case GUMBO_NODE_WHITESPACE:
                    text(top, child->v.text.text);
                    break;
                case GUMBO_NODE_ELEMENT: {
                    open_element e;
                    if (enter(stack, child, e)) {
                        stack.push_back(std::move(e));
                        // The moved string may keep a short tag inside the object itself, so the
                        // view set by enter could still point at the local; it is set again on the
                        // copy in the stack.
                        stack.back().as_selected.tag = stack.back().tag;
                    }
                    break;
                }
                // Comments and template content add no text.
                default:  // comments, templates
                    break;
            }
        }
    }

    // When both readings agree one copy is returned; otherwise the text either world shows, a
    // segment_boundary, then the text both show.
    std::vector<byte> result() {
        std::vector<byte> a = first_.finish();
        std::vector<byte> b = second_.finish();
        if (a != b) {
            a.push_back(segment_boundary);
            a.insert(a.end(), b.begin(), b.end());
        }
        return a;
    }

private:
    // Converts once and then sends every unit to each reading it is for.
    void put_text(std::string_view utf8, bool first, bool second, bool pre) {
        if (!first && !second) return;
        to_units(utf8, units_);
        for (const unit u : units_) {
            for (reading* r : {first ? &first_ : nullptr, second ? &second_ : nullptr}) {
                if (!r) continue;
                // In preserved text a newline ends the segment but not the paragraph, so override
                // frames stay open; spaces go in as written.
                if (pre && u == '\n') r->boundary(false);
                else if (pre && is_space(u)) r->raw_space(' ');
                else if (is_space(u)) r->space(u == '\n');
                else r->text_unit(u);
            }
        }
    }

    void text(const open_element& parent, const char* t) {
        // The first reading takes text that either world shows, the second only text both show.
        const bool first = parent.in_first && (parent.sure.shows_text() || parent.all.shows_text());
        // Text straight inside a closed <details> (not its summary): only
        // some programs show it.
        const bool closed_details = parent.node->type == GUMBO_NODE_ELEMENT &&
                                    parent.node->v.element.tag == GUMBO_TAG_DETAILS &&
                                    !attr(parent.node->v.element, "open");
        const bool second = parent.in_second && !closed_details && parent.sure.shows_text() && parent.all.shows_text();
        put_text(t, first, second, parent.pre);
    }

    // Returns false when the element and everything inside it are skipped; no entry is pushed, so
    // leave never runs for it. On true, e holds its two worlds and the readings it writes to.
    bool enter(std::deque<open_element>& stack, const GumboNode* node, open_element& e) {
        const open_element& parent = stack.back();
        const GumboElement& el = node->v.element;
        std::string written;
        const GumboTag tag = verified_tag(el, written);
        // Scripts, styles and the like are dropped with their whole subtree, whatever the style
        // sheets say.
        if (never_shown(el, tag)) return false;
        // <dialog> (a tag this gumbo does not name) shows only when open.
        if (tag == GUMBO_TAG_UNKNOWN && written == "dialog" && !attr(el, "open"))
            return false;
        // Inside <head> only <title> is read; head styles were already gathered by collect_styles.
        if (parent.node->type == GUMBO_NODE_ELEMENT && parent.node->v.element.tag == GUMBO_TAG_HEAD &&
            tag != GUMBO_TAG_TITLE)
            return false;
        e.node = node;
        e.tag = tag != GUMBO_TAG_UNKNOWN ? std::string(gumbo_normalized_tagname(tag)) : written;
        // What a selector sees of it.
        css_element& me = e.as_selected;
        me.tag = e.tag;
        const char* id = attr(el, "id");
        const char* cls = attr(el, "class");
        me.id = id ? id : "";
        me.classes = cls ? cls : "";
        me.attribute = attribute_of;
        me.node = node;
        me.root = tag == GUMBO_TAG_HTML;
        // Any element among the up to 64 siblings before this one means it is not the first child;
        // the scan is done only when there are rules to match.
        me.first_child = true;
        for (unsigned k = 0; !cascade_.empty() && k < node->index_within_parent && k < 64; ++k) {
            const GumboVector& sib = parent.node->type == GUMBO_NODE_DOCUMENT ? parent.node->v.document.children
                                                                                : parent.node->v.element.children;
            if (static_cast<const GumboNode*>(sib.data[k])->type == GUMBO_NODE_ELEMENT) {
                me.first_child = false;
                break;
            }
        }
        // The cascade, for the box and its ::before and ::after.
        std::vector<css_declaration> inline_style;
        if (const char* style = attr(el, "style")) inline_style = parse_css_declarations(style);
        ancestors_.clear();
        // The stack from its top down to index 1 gives the parent first and stops before the
        // document entry.
        if (!cascade_.empty())
            for (std::size_t k = stack.size(); k > 1; --k) ancestors_.push_back(stack[k - 1].as_selected);
        applied_.clear();
        // The box's own declarations, weakest first, each marked maybe or not.
        cascade_.declarations_for(me, ancestors_, pseudo_element::none, inline_style, applied_);
        declared sure, all;
        // Presentational attributes are the weakest author rules.
        css_declaration attr_color{"color", attr(el, "color") ? attr(el, "color") : "", false};
        css_declaration attr_back{"background-color", attr(el, "bgcolor") ? attr(el, "bgcolor") : "", false};
        if (tag == GUMBO_TAG_FONT && attr(el, "color")) sure.take(attr_color), all.take(attr_color);
        if (attr(el, "bgcolor")) sure.take(attr_back), all.take(attr_back);
        bool maybe_rules = false;
        // The sure world takes only the rules the cascade is sure of; the all world takes every
        // rule.
        for (const applied_declaration& a : applied_) {
            all.take(*a.declaration);
            if (!a.maybe) sure.take(*a.declaration);
            else maybe_rules = true;
        }
        const bool default_block = block_by_default(tag) && el.tag_namespace == GUMBO_NAMESPACE_HTML;
        const bool hidden_attribute = attr(el, "hidden") != nullptr;
        std::string display_sure, display_all;
        // Each world is applied to the parent's same world, so the two stay apart all the way
        // down.
        e.sure = apply(parent.sure, sure, default_block, hidden_attribute, display_sure);
        e.all = apply(parent.all, all, default_block, hidden_attribute, display_all);
        (void)maybe_rules;
        // Content only some programs show.
        e.maybe = parent.maybe;
        if (tag == GUMBO_TAG_RT || tag == GUMBO_TAG_NOSCRIPT) e.maybe = true;
        if (all.mso_hide && lower_trim(*all.mso_hide) == "all") e.maybe = true;
        if (parent.node->type == GUMBO_NODE_ELEMENT && parent.node->v.element.tag == GUMBO_TAG_DETAILS &&
            !attr(parent.node->v.element, "open") && tag != GUMBO_TAG_SUMMARY)
            e.maybe = true;
        // Preserved white space follows the sure world alone.
        e.pre = pre_white_space(sure, parent.pre, tag);
        // Text goes to a reading when a world shows the box at all.
        const bool box_first = parent.in_first && (!e.sure.gone || !e.all.gone);
        const bool box_second = parent.in_second && !e.sure.gone && !e.all.gone && !e.maybe;
        e.in_first = box_first;
        e.in_second = box_second;
        // When neither reading keeps the box its subtree is skipped without being walked.
        if (!box_first && !box_second) return false;  // no world shows it: its content is not read
        const bool title = tag == GUMBO_TAG_TITLE;
        // The title gets a fresh default style in both worlds, dropping anything that hid it.
        if (title) {
            // The title is shown (a window's or a tab's) whatever the page's
            // style; it is a segment of its own.
            e.sure = e.all = world_style{};
            e.in_first = true;
            e.in_second = !e.maybe;
        }
        // The element is a block if either world makes it one, or if it is the title.
        const bool block = title || display_is_block(display_sure) || display_is_block(display_all);
        e.block_first = block && e.in_first;
        e.block_second = block && e.in_second;
        // The barrier goes on before any bidi frame of the element, so that frame sits above it
        // and leave can close it before leave_block.
        if (e.block_first) first_.enter_block();
        if (e.block_second) second_.enter_block();
        // Order: bdo, dir, unicode-bidi.
        const std::string dir_attr = attr(el, "dir") ? lower_trim(attr(el, "dir")) : "";
        // A declared direction in the sure world wins over the dir attribute; bdo defaults to
        // isolate-override, and bdi or any dir attribute to isolate.
        const std::string direction = sure.direction ? lower_trim(*sure.direction) : dir_attr;
        const std::string bidi = sure.unicode_bidi ? lower_trim(*sure.unicode_bidi)
                                 : tag == GUMBO_TAG_BDO ? "isolate-override"
                                 : (!dir_attr.empty() || tag == GUMBO_TAG_BDI) ? "isolate"
                                                                                  : "normal";
        // An inline element with any bidi value other than normal opens a frame, reversing only
        // for an override with rtl; a block opens one only for the override with rtl.
        if (bidi != "normal" && !block) {
            const bool reverse = (bidi == "bidi-override" || bidi == "isolate-override") && direction == "rtl";
            if (e.in_first) first_.open(reverse, false);
            if (e.in_second) second_.open(reverse, false);
            e.frame = true;
        } else if (block && (bidi == "bidi-override" || bidi == "isolate-override") && direction == "rtl") {
            // A block that overrides: its lines turn round.
            if (e.in_first) first_.open(true, false);
            if (e.in_second) second_.open(true, false);
            e.frame = true;
        }
        // Added text: ::before, an image's alt, an input's value.
        pseudo(stack, e, el, pseudo_element::before, inline_style);
        const auto shows = [&](const open_element& o) { return o.sure.shows_text() || o.all.shows_text(); };
        const auto shows_both = [&](const open_element& o) { return o.sure.shows_text() && o.all.shows_text(); };
        if (tag == GUMBO_TAG_IMG || (tag == GUMBO_TAG_INPUT && attr(el, "type") && lower_trim(attr(el, "type")) == "image")) {
            // An image's alt goes to the first reading only, when either world shows the image.
            if (const char* alt = attr(el, "alt")) put_text(alt, e.in_first && shows(e), false, false);
        } else if (tag == GUMBO_TAG_INPUT) {
            // A missing type counts as "text"; "hidden" adds nothing, a value goes to both
            // readings, and a placeholder only to the first, shown when the value is empty or its
            // type does not show one.
            const std::string type = attr(el, "type") ? lower_trim(attr(el, "type")) : "text";
            const bool shows_value = type == "text" || type == "search" || type == "email" || type == "tel" ||
                                     type == "url" || type == "submit" || type == "button" || type == "reset" ||
                                     type == "number" || type.empty();
            const char* value = attr(el, "value");
            if (type == "hidden") {
                // nothing
            } else if (shows_value && value && *value) {
                put_text(value, e.in_first && shows(e), e.in_second && shows_both(e), false);
            } else if (const char* placeholder = attr(el, "placeholder")) {
                put_text(placeholder, e.in_first && shows(e), false, false);
            }
        } else if (tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR) {
            // A line break or rule ends the segment without ending the paragraph.
            if (e.in_first) first_.boundary(false);
            if (e.in_second) second_.boundary(false);
        }
        pseudo(stack, e, el, pseudo_element::after, inline_style);
        return true;
    }

    // The ::before text is written now; the ::after text is kept for the
    // element's end.
    void pseudo(const std::deque<open_element>&, open_element& e, const GumboElement& el, pseudo_element which,
                const std::vector<css_declaration>& inline_style) {
        // With no rules no pseudo-element has content, so the cascade is not asked.
        if (cascade_.empty()) return;
        applied_.clear();
        cascade_.declarations_for(e.as_selected, ancestors_, which, inline_style, applied_);
        // No declarations means no content in either world, so nothing is added.
        if (applied_.empty()) return;
        declared sure, all;
        for (const applied_declaration& a : applied_) {
            all.take(*a.declaration);
            if (!a.maybe) sure.take(*a.declaration);
        }
        const auto text_of = [&](const declared& d, const world_style& w) -> std::string {
            // Each world applies its declarations over the element's own style; display none, or
            // text that world does not show, gives no content.
            if (d.display && lower_trim(*d.display) == "none") return {};
            std::string disp;
            const world_style s = apply(w, d, false, false, disp);
            if (!s.shows_text()) return {};
            return content_text(d.content, el);
        };
        const std::string t_sure = text_of(sure, e.sure), t_all = text_of(all, e.all);
        // One rule may add its text to every element: what the style sheets
        // add is bounded by the body's size.
        if (t_sure.size() + t_all.size() > content_budget_) return;
        content_budget_ -= t_sure.size() + t_all.size();
        // When both worlds give the same text both readings take it; otherwise the first takes the
        // all world's text and the second the sure world's.
        const bool same = t_sure == t_all;
        if (which == pseudo_element::before) {
            put_text(t_all, e.in_first, same && e.in_second, e.pre);
            if (!same) put_text(t_sure, false, e.in_second, e.pre);
        } else {
            e.after_first = t_all;
            e.after_second = t_sure;
        }
    }

    // The document entry has nothing to close; for an element the ::after text goes first, then
    // its bidi frame closes, and last its block, so the text stays inside both.
    void leave(open_element& e) {
        if (e.node->type != GUMBO_NODE_ELEMENT) return;
        if (!e.after_first.empty() || !e.after_second.empty()) {
            put_text(e.after_first, e.in_first, false, e.pre);
            put_text(e.after_second, false, e.in_second, e.pre);
        }
        if (e.frame) {
            if (e.in_first) first_.close_element_frame();
            if (e.in_second) second_.close_element_frame();
        }
        if (e.block_first) first_.leave_block();
        if (e.block_second) second_.leave_block();
    }

    // first_ gathers what either world shows, second_ what both show; units_, ancestors_ and
    // applied_ are scratch space reused for each element.
    reading first_, second_;
    css_cascade& cascade_;
    std::vector<unit> units_;
    std::vector<css_element> ancestors_;
    std::vector<applied_declaration> applied_;
    // Bytes of ::before and ::after text still allowed, counted down by pseudo.
    std::size_t content_budget_;
};

// The tree and the text it was built from (its nodes point into it).
struct parsed {
    // Kept with the tree because gumbo's nodes point into this text; it must outlive output.
    std::string source;
    GumboOutput* output = nullptr;
    explicit parsed(std::string utf8) : source(std::move(utf8)) {
        GumboOptions options = kGumboDefaultOptions;
        // Zero kept errors; parsing still goes on through every error.
        options.max_errors = 0;  // errors are not kept
        output = gumbo_parse_with_options(&options, source.data(), source.size());
    }
    ~parsed() {
        GumboOptions options = kGumboDefaultOptions;
        if (output) gumbo_destroy_output(&options, output);
    }
    // Copying would destroy the same gumbo output twice.
    parsed(const parsed&) = delete;
    parsed& operator=(const parsed&) = delete;
};

// The text of every <style> element, in document order.
void collect_styles(const GumboNode* root, css_cascade& cascade) {
    // A depth-first walk that adds the text of each HTML <style> as a sheet, in document order,
    // wherever the element sits.
    std::vector<std::pair<const GumboNode*, unsigned>> stack{{root, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        if (next >= children.length) {
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[next++]);
        // Only elements and templates can hold a <style>; text and comments are passed over.
        if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE) continue;
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_STYLE &&
            child->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
            const GumboVector& t = child->v.element.children;
            for (unsigned k = 0; k < t.length; ++k) {
                const auto* n = static_cast<const GumboNode*>(t.data[k]);
                if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE) cascade.add_sheet(n->v.text.text);
            }
            continue;
        }
        // A template's subtree is not entered, so its styles reach no element.
        if (child->type == GUMBO_NODE_TEMPLATE) continue;  // a template's styles apply to nothing shown
        stack.push_back({child, 0});
    }
}

}  // namespace

bool html_tree_available() { return true; }

std::string html_tree_text_nodes(std::string_view utf8) {
    // Lists the text of every leaf that is not a comment, in document order and templates
    // included, each followed by '|'.
    const parsed doc{std::string(utf8)};
    std::string out;
    std::vector<std::pair<const GumboNode*, unsigned>> stack{{doc.output->document, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        if (next >= children.length) {
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[next++]);
        if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
            stack.push_back({child, 0});
        } else if (child->type != GUMBO_NODE_COMMENT) {
            out += child->v.text.text;
            out += '|';
        }
    }
    return out;
}

std::vector<byte> read_html_text(byte_view in, bool& japanese_seen) {
    in = cut_at_zero(in);
    // Input over max_tree_bytes is read by the tokenizer alone; no tree is built.
    if (in.size() > max_tree_bytes) return read_by_tokens(in, japanese_seen);
    const tag_counts tags = count_tags(in);
    // Too deep a nesting or too many start tags, as count_tags measures them, also send the input
    // to the tokenizer pass.
    if (tags.deepest > max_tree_depth || tags.start_tags > max_tree_elements) return read_by_tokens(in, japanese_seen);
    // The tunnel lets gumbo take CP932 bytes as characters; to_units turns them back into bytes.
    const parsed doc{to_tunnel(in)};
    css_cascade cascade;
    collect_styles(doc.output->document, cascade);
    // Selector matching stops at a budget the size of the text allows.
    cascade.set_budget(static_cast<long long>(in.size()) * 16 + (1 << 20));
    // The ::before and ::after text added in all may be no larger than the body itself.
    walker w(japanese_seen, cascade, in.size());
    w.walk(doc.output->document);
    return w.result();
}

#endif

}  // namespace ngscreen
