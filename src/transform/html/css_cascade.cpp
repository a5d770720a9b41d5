// css_cascade.cpp — style sheets read into rules indexed by their last
// compound; an element's declarations gathered from its index entries and
// ordered by the cascade.
#include "transform/html/css_cascade.h"

#include <algorithm>

namespace ngscreen {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// Lowercases ASCII letters only; bytes of 0x80 and above pass unchanged, so UTF-8 names keep their
// bytes.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_name_char(char c) {
    // A backslash and every byte from 0x80 up count as name characters, so an escape and a whole
    // UTF-8 sequence stay inside one name.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80 || c == '\\';
}

std::string lower_copy(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = lower(c);
    return r;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// The text with its comments taken out.
std::string without_comments(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '"' || s[i] == '\'') {
            const char q = s[i];
            std::size_t e = i + 1;
            while (e < s.size() && s[e] != q && s[e] != '\n') e += s[e] == '\\' ? 2 : 1;
            // A backslash at the very end can push e past the text; the min clamps it, and the
            // closing quote is copied along with the string.
            e = std::min(e + 1, s.size());
            r.append(s.substr(i, e - i));
            i = e;
        } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t e = s.find("*/", i + 2);
            i = e == std::string_view::npos ? s.size() : e + 2;
            r += ' ';
        } else {
            r += s[i++];
        }
    }
    return r;
}

// Where the block opened by the "{" at `open` closes (just behind its "}"),
// strings and nested blocks skipped; the text's size when it never does.
std::size_t block_end(std::string_view s, std::size_t open) {
    // Depth counts every brace from `open` on, strings skipped as in without_comments. Example:
    // "{a{b}c}" from 0 returns 7.
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            ++i;
            while (i < s.size() && s[i] != c && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return s.size();
}

// Splits at `sep` outside strings, parentheses and brackets.
std::vector<std::string_view> split_outside(std::string_view s, char sep) {
    // Always gives at least one part: an empty text gives one empty part, and "a;;b" gives "a",
    // "", "b". A ")" or "]" at depth 0 is ignored, and a string that never closes runs to the end.
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            ++i;
            while (i < s.size() && s[i] != c) i += s[i] == '\\' ? 2 : 1;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (c == sep && depth == 0) {
            parts.push_back(s.substr(from, i - from));
            from = i + 1;
        }
    }
    parts.push_back(s.substr(from));
    return parts;
}

bool has_class(std::string_view classes, std::string_view name) {
    // Whole whitespace-separated tokens compared exactly, case kept: "ab" is not in "abc".
    std::size_t i = 0;
    while (i < classes.size()) {
        while (i < classes.size() && is_space(classes[i])) ++i;
        std::size_t e = i;
        while (e < classes.size() && !is_space(classes[e])) ++e;
        if (e > i && classes.substr(i, e - i) == name) return true;
        i = e;
    }
    return false;
}

bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

std::vector<css_declaration> parse_css_declarations(std::string_view text) {
    // Each part is split at its first colon. The property is trimmed and lowercased. "!important"
    // is taken from the last "!" in any case and with spaces around it: "color: red ! IMPORTANT"
    // gives value "red", important. Parts with no colon or an empty property are dropped; an empty
    // value is kept.
    std::vector<css_declaration> out;
    const std::string clean = without_comments(text);
    for (std::string_view part : split_outside(clean, ';')) {
        const std::size_t colon = part.find(':');
        if (colon == std::string_view::npos) continue;
        css_declaration d;
        d.property = lower_copy(trim(part.substr(0, colon)));
        std::string_view value = trim(part.substr(colon + 1));
        const std::size_t bang = value.rfind('!');
        if (bang != std::string_view::npos && equal_nocase(trim(value.substr(bang + 1)), "important")) {
            d.important = true;
            value = trim(value.substr(0, bang));
        }
        if (d.property.empty()) continue;
        d.value = std::string(value);
        out.push_back(std::move(d));
    }
    return out;
}

// Comments go once for the whole sheet; the nested calls work on views into that one string.
void css_cascade::add_sheet(std::string_view sheet) { read_rules(without_comments(sheet), false); }

void css_cascade::read_rules(std::string_view s, bool maybe) {
    // `maybe` marks every rule read here as uncertain: it came from a condition this reader cannot
    // decide. Stray ";" and "}", and HTML comment markers, are skipped between rules.
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (is_space(s[i]) || s[i] == ';' || s[i] == '}')) ++i;
        if (s.compare(i, 4, "<!--") == 0) {
            i += 4;
            continue;
        }
        if (s.compare(i, 3, "-->") == 0) {
            i += 3;
            continue;
        }
        if (i >= s.size()) break;
        // The prelude runs to a "{" (a rule or a block at-rule) or, for an
        // at-rule, a ";".
        std::size_t k = i;
        // For an at-rule a ";" also ends the prelude, since @import, @charset and similar
        // statements have no block. An escape can carry k past the end, hence the clamp below.
        while (k < s.size() && s[k] != '{' && !(s[i] == '@' && s[k] == ';')) {
            if (s[k] == '"' || s[k] == '\'') {
                const char q = s[k++];
                while (k < s.size() && s[k] != q) k += s[k] == '\\' ? 2 : 1;
            }
            ++k;
        }
        k = std::min(k, s.size());
        const std::string_view prelude = trim(s.substr(i, k - i));
        // A prelude with no block (an at-rule statement, or trailing text without "{") is skipped
        // along with its ";".
        if (k >= s.size() || s[k] == ';') {
            i = k + 1;
            continue;
        }
        const std::size_t end = block_end(s, k);
        // The body is the text inside the braces, without the braces themselves.
        const std::string_view body = s.substr(k + 1, (end > k + 1 ? end - 1 : k + 1) - (k + 1));
        i = end;
        if (!prelude.empty() && prelude[0] == '@') {
            const std::string at = lower_copy(prelude);
            if (at.rfind("@media", 0) == 0) {
                // `at` is lowercased, so the query is too, and the searches are plain substring
                // tests. "print, screen" is read; "print" alone skips the whole block.
                const std::string_view query = trim(std::string_view(at).substr(6));
                // print alone: never on a screen. screen or all: always. A
                // condition (a width, a colour scheme): programs differ.
                const bool print_only = query.find("print") != std::string::npos &&
                                        query.find("screen") == std::string::npos &&
                                        query.find("all") == std::string::npos;
                if (print_only) continue;
                // A "(" or "not" anywhere in the query makes every rule inside uncertain. Nested
                // @media blocks pass their uncertainty down through `maybe || conditional`.
                const bool conditional = query.find('(') != std::string::npos || query.find("not") != std::string::npos;
                read_rules(body, maybe || conditional);
            } else if (at.rfind("@supports", 0) == 0 || at.rfind("@document", 0) == 0 ||
                       at.rfind("@layer", 0) == 0 || at.rfind("@container", 0) == 0) {
                read_rules(body, true);
            }
            // @font-face, @keyframes, @page and the rest hold no rules for
            // elements.
            continue;
        }
        // Past the cap each further rule block met is counted in left_out_ and not stored.
        if (rules_.size() >= max_rules) {
            ++left_out_;
            continue;
        }
        // The declarations are parsed once per block and stored once in declarations_, shared by
        // every selector of the list; `first` is where they start. They are stored only when at
        // least one selector parses.
        const std::vector<css_declaration> decls = parse_css_declarations(body);
        if (decls.empty()) continue;
        const std::size_t first = declarations_.size();
        bool any = false;
        for (std::string_view one : split_outside(prelude, ',')) {
            selector sel;
            if (!parse_selector(trim(one), sel)) continue;
            if (!any) declarations_.insert(declarations_.end(), decls.begin(), decls.end());
            any = true;
            sel.maybe = sel.maybe || maybe;
            // The rule's place in rules_ is both its index-list entry and its order in the
            // cascade's tie-break.
            const auto index = static_cast<std::uint32_t>(rules_.size());
            // The index: the last compound's id, else a class, else its type.
            const compound& last = sel.compounds.back();
            const simple* key = nullptr;
            for (const simple& p : last.parts)
                if (p.kind == simple::id) key = &p;
            if (!key)
                for (const simple& p : last.parts)
                    if (p.kind == simple::klass) key = &p;
            if (!key)
                for (const simple& p : last.parts)
                    if (p.kind == simple::type) key = &p;
            if (!key) universal_.push_back(index);
            else if (key->kind == simple::id) by_id_[key->name].push_back(index);
            else if (key->kind == simple::klass) by_class_[key->name].push_back(index);
            else by_type_[key->name].push_back(index);
            // Lets declarations_for skip pseudo-element lookups when no rule names ::before or
            // ::after.
            has_pseudo_ = has_pseudo_ || sel.pseudo != pseudo_element::none;
            rules_.push_back(rule{std::move(sel), first, decls.size(), index});
            if (rules_.size() >= max_rules) break;
        }
    }
}

bool css_cascade::parse_selector(std::string_view t, selector& out) const {
    // Compounds are read left to right; each compound's combinator is the one before it (0 for the
    // first). Any form it does not accept returns false, and that selector alone is skipped.
    // Attributes and pseudo-classes count toward `classes`; ::before and ::after count toward
    // `types`.
    if (t.empty()) return false;
    std::uint32_t ids = 0, classes = 0, types = 0;
    compound current;
    char pending = 0;
    bool have_current = false;
    const auto finish_compound = [&] {
        if (!have_current) return;
        current.combinator = out.compounds.empty() ? 0 : (pending ? pending : ' ');
        out.compounds.push_back(std::move(current));
        current = compound{};
        have_current = false;
        pending = 0;
    };
    const auto read_name = [&](std::size_t& i) {
        // A backslash takes the next character literally, whatever it is, with no hex decoding:
        // "\." gives ".", "\31" gives "31".
        std::string name;
        while (i < t.size() && is_name_char(t[i])) {
            if (t[i] == '\\' && i + 1 < t.size()) ++i;
            name += t[i++];
        }
        return name;
    };
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (is_space(c) || c == '>' || c == '+' || c == '~') {
            // A run may mix spaces with at most one of ">", "+", "~"; two of them ("a > + b"), or
            // a combinator before any compound, fails. A trailing combinator fails at the end,
            // since no compound follows it.
            bool space = false;
            char comb = 0;
            while (i < t.size() && (is_space(t[i]) || t[i] == '>' || t[i] == '+' || t[i] == '~')) {
                if (is_space(t[i])) space = true;
                else if (comb) return false;
                else comb = t[i];
                ++i;
            }
            if (!have_current) return false;
            finish_compound();
            pending = comb ? comb : (space ? ' ' : 0);
            if (pending == '+' || pending == '~') out.maybe = true;
            continue;
        }
        if (out.pseudo != pseudo_element::none) return false;  // nothing follows a pseudo-element
        // "*" adds no part: an empty compound matches any element.
        if (c == '*') {
            ++i;
            have_current = true;
            continue;
        }
        if (c == '.' || c == '#') {
            ++i;
            std::string name = read_name(i);
            if (name.empty()) return false;
            // Class and id names keep their case, for exact matching, while type names are
            // lowercased.
            current.parts.push_back({c == '.' ? simple::klass : simple::id, std::move(name), {}, 0, false});
            (c == '.' ? classes : ids)++;
            have_current = true;
            continue;
        }
        if (c == '[') {
            // The value runs to the first "]". A value ending in a space and "i" is matched
            // without case: `[lang|="EN" i]` becomes op "|", value "EN", nocase.
            const std::size_t close = t.find(']', i);
            if (close == std::string_view::npos) return false;
            std::string_view inner = trim(t.substr(i + 1, close - i - 1));
            i = close + 1;
            simple s{simple::attr_exists, {}, {}, 0, false};
            std::size_t k = 0;
            while (k < inner.size() && is_name_char(inner[k])) ++k;
            s.name = lower_copy(inner.substr(0, k));
            if (s.name.empty()) return false;
            std::string_view rest = trim(inner.substr(k));
            if (!rest.empty()) {
                std::size_t eq = 0;
                if (rest[0] == '=') {
                    s.op = '=';
                    eq = 1;
                } else if (rest.size() > 1 && rest[1] == '=' && std::string_view("~^$*|").find(rest[0]) != std::string_view::npos) {
                    s.op = rest[0];
                    eq = 2;
                } else {
                    return false;
                }
                std::string_view v = trim(rest.substr(eq));
                if (v.size() >= 2 && v.back() == 'i' && is_space(v[v.size() - 2])) {
                    s.nocase = true;
                    v = trim(v.substr(0, v.size() - 1));
                }
                if (!v.empty() && (v[0] == '"' || v[0] == '\'')) {
                    // An opening quote with no matching closing quote fails the selector.
                    if (v.size() < 2 || v.back() != v[0]) return false;
                    v = v.substr(1, v.size() - 2);
                }
                s.value = std::string(v);
                s.kind = simple::attr_op;
            }
            current.parts.push_back(std::move(s));
            classes++;
            have_current = true;
            continue;
        }
        if (c == ':') {
            const bool element = i + 1 < t.size() && t[i + 1] == ':';
            i += element ? 2 : 1;
            std::string name = lower_copy(read_name(i));
            // The argument is skipped by counting parentheses; a parenthesis that is never closed
            // fails.
            if (i < t.size() && t[i] == '(') {  // its argument, whatever it holds
                int depth = 0;
                for (; i < t.size(); ++i) {
                    if (t[i] == '(') ++depth;
                    else if (t[i] == ')' && --depth == 0) break;
                }
                if (i >= t.size()) return false;
                ++i;
            }
            // Single-colon ":before" and ":after" are taken as the pseudo-elements as well.
            if (name == "before" || name == "after") {
                out.pseudo = name == "before" ? pseudo_element::before : pseudo_element::after;
                types++;
            } else if (element) {
                // ::first-line, ::selection, ::marker: never the box's text
                // as such, and never its hiding.
                return false;
            } else if (name == "root") {
                current.parts.push_back({simple::root, {}, {}, 0, false});
                classes++;
            } else if (name == "first-child") {
                current.parts.push_back({simple::first_child, {}, {}, 0, false});
                classes++;
            } else {
                // :hover, :not(), :nth-child() and the rest: state or a
                // position this reader does not follow.
                current.parts.push_back({simple::unknown, std::move(name), {}, 0, false});
                out.maybe = true;
                classes++;
            }
            have_current = true;
            continue;
        }
        if (is_name_char(c)) {
            std::string name = lower_copy(read_name(i));
            if (name.empty()) return false;
            current.parts.push_back({simple::type, std::move(name), {}, 0, false});
            types++;
            have_current = true;
            continue;
        }
        return false;  // a character no selector holds here
    }
    if (!have_current) return false;
    finish_compound();
    // Each count is capped at 255 so it cannot carry into the next field. Example: "#a .b p" gives
    // 0x010101.
    out.specificity = std::min<std::uint32_t>(ids, 255) << 16 | std::min<std::uint32_t>(classes, 255) << 8 |
                      std::min<std::uint32_t>(types, 255);
    return !out.compounds.empty();
}

int css_cascade::match_compound(const compound& c, const css_element& e) const {
    // Returns 0 when some part fails, 1 when every part matches, and -1 when the rest matches but
    // an unknown pseudo-class cannot be decided. A failing part returns 0 even after an unknown
    // one.
    int result = 1;
    for (const simple& s : c.parts) {
        switch (s.kind) {
            case simple::type:
                if (s.name != e.tag) return 0;
                break;
            case simple::klass:
                if (!has_class(e.classes, s.name)) return 0;
                break;
            case simple::id:
                if (s.name != e.id) return 0;
                break;
            case simple::root:
                if (!e.root) return 0;
                break;
            case simple::first_child:
                if (!e.first_child) return 0;
                break;
            case simple::unknown:
                result = -1;
                break;
            case simple::attr_exists:
            case simple::attr_op: {
                // An element with no attribute callback has no attributes, so every attribute part
                // fails on it.
                const char* v = e.attribute ? e.attribute(e.node, s.name) : nullptr;
                if (!v) return 0;
                if (s.kind == simple::attr_exists) break;
                const std::string have = s.nocase ? lower_copy(v) : std::string(v);
                const std::string want = s.nocase ? lower_copy(s.value) : s.value;
                bool ok = false;
                switch (s.op) {
                    case '=': ok = have == want; break;
                    // "~", "^", "$" and "*" never match an empty value, while "|" matches the
                    // exact value or that value followed by "-": [lang|=en] takes "en" and
                    // "en-US", not "english".
                    case '~': ok = !want.empty() && has_class(have, want); break;
                    case '^': ok = !want.empty() && have.rfind(want, 0) == 0; break;
                    case '$': ok = !want.empty() && have.size() >= want.size() &&
                                   have.compare(have.size() - want.size(), want.size(), want) == 0; break;
                    case '*': ok = !want.empty() && have.find(want) != std::string::npos; break;
                    case '|': ok = have == want || have.rfind(want + "-", 0) == 0; break;
                    default: break;
                }
                if (!ok) return 0;
                break;
            }
        }
    }
    return result;
}

// Whether compounds [0, index] match with compound `index` on the element
// at `from` (0: `e` itself, k: ancestors[k - 1]). Sibling combinators are
// read as descendant ones; the selector is "maybe" already.
int css_cascade::match_from(const selector& s, std::size_t index, const css_element& e,
                            const std::vector<css_element>& anc, std::size_t from) {
    // Each call spends one unit of budget_. Once it runs out the answer is "uncertain" (-1), never
    // "no match". Matching walks from the rightmost compound toward the first.
    if (--budget_ <= 0) return -1;
    const css_element& here = from == 0 ? e : anc[from - 1];
    const int m = match_compound(s.compounds[index], here);
    if (m == 0) return 0;
    if (index == 0) return m;
    const char comb = s.compounds[index].combinator;
    // Only the parent, anc[from], may match the compound before. Two certain matches give 1, and
    // any uncertain side gives -1.
    if (comb == '>') {
        if (from >= anc.size()) return 0;
        const int up = match_from(s, index - 1, e, anc, from + 1);
        return up == 0 ? 0 : (up < 0 || m < 0 ? -1 : 1);
    }
    if (comb == '+' || comb == '~') {
        // Read as the parent's: a sibling shares it.
        return from < anc.size() ? -1 : 0;
    }
    // Descendant: the ancestors are tried from the nearest outward. The first certain match
    // returns this compound's own result; otherwise -1 if any ancestor was uncertain, else 0.
    int best = 0;
    for (std::size_t k = from + 1; k <= anc.size(); ++k) {
        const int up = match_from(s, index - 1, e, anc, k);
        if (up == 1) return m;
        if (up < 0) best = -1;
        if (budget_ <= 0) return -1;
    }
    return best;
}

void css_cascade::declarations_for(const css_element& e, const std::vector<css_element>& ancestors,
                                   pseudo_element which, const std::vector<css_declaration>& inline_style,
                                   std::vector<applied_declaration>& out) {
    struct found {
        // Bit 60 is importance and bit 59 is inline (set only for inline declarations). Bits 32
        // and up hold the specificity, bits 16-31 the rule's order, and the low 16 bits the
        // declaration's place in its block.
        std::uint64_t rank;  // important, inline, specificity, order
        const css_declaration* d;
        bool maybe;
    };
    std::vector<found> all;
    const auto consider = [&](const std::vector<std::uint32_t>& list) {
        for (const std::uint32_t index : list) {
            const rule& r = rules_[index];
            if (r.sel.pseudo != which) continue;
            if (budget_ <= 0) return;
            // A rule sits in exactly one index list, by its key, so it is matched at most once per
            // element.
            const int m = match_from(r.sel, r.sel.compounds.size() - 1, e, ancestors, 0);
            if (m == 0 || budget_ <= 0) continue;
            const bool maybe = m < 0 || r.sel.maybe;
            for (std::size_t k = 0; k < r.declaration_count; ++k) {
                const css_declaration& d = declarations_[r.first_declaration + k];
                const std::uint64_t rank = std::uint64_t{d.important} << 60 | std::uint64_t{r.sel.specificity} << 32 |
                                           std::uint64_t{r.order} << 16 | (k & 0xFFFF);
                all.push_back({rank, &d, maybe});
            }
        }
    };
    // A pseudo-element request with no pseudo-element rule in any sheet finds nothing.
    if (which != pseudo_element::none && !has_pseudo_) return;
    if (!rules_.empty() && budget_ > 0) {
        if (!e.id.empty())
            if (auto it = by_id_.find(std::string(e.id)); it != by_id_.end()) consider(it->second);
        std::size_t i = 0;
        const std::string_view cl = e.classes;
        while (i < cl.size()) {
            while (i < cl.size() && is_space(cl[i])) ++i;
            std::size_t end = i;
            while (end < cl.size() && !is_space(cl[end])) ++end;
            if (end > i) {
                // A class named twice is looked up once.
                const std::string_view name = cl.substr(i, end - i);
                // The find is a quick first check and has_class the exact one. For classes "a b a"
                // the second "a" is found in "a b " and skipped.
                if (cl.substr(0, i).find(name) == std::string_view::npos || !has_class(cl.substr(0, i), name))
                    if (auto it = by_class_.find(std::string(name)); it != by_class_.end()) consider(it->second);
            }
            i = end;
        }
        if (auto it = by_type_.find(std::string(e.tag)); it != by_type_.end()) consider(it->second);
        consider(universal_);
    }
    // Inline style applies to the element itself only. Bit 59 lies above every specificity, so a
    // normal inline declaration beats every normal rule, while an important rule still beats it.
    if (which == pseudo_element::none)
        for (std::size_t k = 0; k < inline_style.size(); ++k) {
            const css_declaration& d = inline_style[k];
            // Inline declarations outrank every rule of their importance.
            const std::uint64_t rank = std::uint64_t{d.important} << 60 | std::uint64_t{1} << 59 | k;
            all.push_back({rank, &d, false});
        }
    // Sorted by ascending rank, so the strongest declaration of each property comes last. `out` is
    // appended to, never cleared.
    std::sort(all.begin(), all.end(), [](const found& a, const found& b) { return a.rank < b.rank; });
    for (const found& f : all) out.push_back({f.d, f.maybe});
}

}  // namespace ngscreen
