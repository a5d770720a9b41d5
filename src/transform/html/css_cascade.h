// css_cascade.h — the style rules of an HTML message's <style> elements and
// its inline styles, read as a browser's cascade reads them, to the few
// properties that decide whether a reader sees an element's text.
// In: style sheet text (the content of <style>), selectors matched against
//   an element and its ancestors as the caller describes them; declaration
//   text (a style attribute).
// Out: for each element, the declarations that apply, ordered by the
//   cascade: !important first, then inline before any rule, then
//   specificity (ids, classes and attributes, types), then the later rule.
//   A rule the reader cannot be sure applies is marked "maybe": one inside
//   @media with a condition (the window's width differs between programs),
//   inside @supports, or whose selector holds a pseudo-class that depends
//   on state (:hover, :not(...), :nth-child(...)) or that this reader does
//   not know. A selector it cannot parse at all is left out, as browsers
//   drop one.
// Selectors read: type, *, .class, #id, [attr], [attr=v], [attr~=v],
//   [attr^=v], [attr$=v], [attr*=v], [attr|=v] (values quoted or not, the
//   "i" flag), descendant " " and child ">" combinators, grouping ",",
//   ::before and ::after (their content), :root, :first-child. Sibling
//   combinators ("+", "~") make the rule "maybe".
// Bad input: never fails; an unclosed block or string ends at the sheet's
//   end. At most max_rules rules are kept (the rest are left out and
//   counted in `rules_left_out`), and selector matching stops at a work
//   budget the caller sets (budget_spent): an element matched after that
//   gets its inline style alone, so what the rules would hide is read as
//   shown.
// Cost: the sheet is read once; an element is matched only against the
//   rules whose last compound names its id, one of its classes, its type,
//   or no id, class or type; a descendant combinator walks the ancestors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ngscreen {

struct css_declaration {
    std::string property;  // lower case
    std::string value;     // as written, trimmed; "!important" taken off
    bool important = false;
};

// What an element looks like to a selector.
struct css_element {
    std::string_view tag;  // lower case
    std::string_view id;
    std::string_view classes;  // the class attribute as written
    // The attribute's value, or null when it has none.
    const char* (*attribute)(const void* node, std::string_view name) = nullptr;
    const void* node = nullptr;
    bool first_child = false;
    bool root = false;
};

// One declaration as the cascade placed it for an element.
struct applied_declaration {
    const css_declaration* declaration;
    bool maybe;  // from a rule the reader cannot be sure applies
};

enum class pseudo_element : std::uint8_t { none, before, after };

class css_cascade {
public:
    static constexpr std::size_t max_rules = 4096;

    // Reads one style sheet; rules keep the order sheets are added in.
    void add_sheet(std::string_view sheet);
    bool empty() const { return rules_.empty(); }
    std::size_t rules_left_out() const { return left_out_; }
    bool budget_spent() const { return budget_ <= 0; }
    void set_budget(long long steps) { budget_ = steps; }

    // The declarations for `e` (ancestors[0] is its parent, then upward),
    // for its box or one of its pseudo-elements, weakest first, so that a
    // later one overrides an earlier one; `inline_style` (a style
    // attribute's declarations) takes its place in the cascade.
    void declarations_for(const css_element& e, const std::vector<css_element>& ancestors, pseudo_element which,
                          const std::vector<css_declaration>& inline_style,
                          std::vector<applied_declaration>& out);

private:
    struct simple {
        enum kind_t : std::uint8_t { type, klass, id, attr_exists, attr_op, root, first_child, unknown } kind;
        std::string name;
        std::string value;
        char op = 0;  // = ~ ^ $ * |
        bool nocase = false;
    };
    struct compound {
        std::vector<simple> parts;
        char combinator = 0;  // to the compound on its left: ' ', '>', '+', '~'; 0 for the first
    };
    struct selector {
        std::vector<compound> compounds;  // left to right
        std::uint32_t specificity = 0;
        pseudo_element pseudo = pseudo_element::none;
        bool maybe = false;
    };
    struct rule {
        selector sel;
        std::size_t first_declaration = 0, declaration_count = 0;
        std::uint32_t order = 0;
    };

    void read_rules(std::string_view text, bool maybe);
    bool parse_selector(std::string_view text, selector& out) const;
    // 1 matches, 0 does not, -1 maybe.
    int match_compound(const compound& c, const css_element& e) const;
    int match_from(const selector& s, std::size_t index, const css_element& e, const std::vector<css_element>& anc,
                   std::size_t from);

    std::vector<rule> rules_;
    std::vector<css_declaration> declarations_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> by_id_, by_class_, by_type_;
    std::vector<std::uint32_t> universal_;
    std::size_t left_out_ = 0;
    bool has_pseudo_ = false;
    long long budget_ = 1 << 24;
};

// The declarations of a style attribute or a rule's block.
std::vector<css_declaration> parse_css_declarations(std::string_view text);

}  // namespace ngscreen
