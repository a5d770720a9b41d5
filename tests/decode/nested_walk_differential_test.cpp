// nested_walk_differential_test.cpp — the walk of nested multipart messages
// (decode/iso2022jp_walker.cpp, whose nested levels look their delimiter lines up in
// one shared index) against the plain reference walk (reference/walker).
// Groups: random trees of parts mixing levels that change their bytes
// (base64, quoted-printable, conversion, tag stripping) with levels that do
// not, boundaries that repeat or nest inside each other, stray delimiter
// lines; then hostile shapes: nesting past the walk's bound, many empty
// parts, every level a text container, nesting inside an encoded container.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/walk_support.h"

namespace ngscreen::testing {
namespace {

void expect_same_as_reference(const std::string& name, const std::string& message) {
    const walked got = walk_message(message);
    const reference::reference_walked expected = reference::reference_walk_message(message);
    EXPECT_EQ(got.count, got.text.size()) << name;
    if (got.text != expected.text || got.seen != expected.japanese_seen)
        ADD_FAILURE() << name << ": message " << escaped(message) << "\n  got      " << escaped(got.text)
                      << " seen " << got.seen << "\n  expected " << escaped(expected.text) << " seen "
                      << expected.japanese_seen;
}

// ---- random trees

const char* const boundaries[] = {"a", "b", "ab", "-", "", "a-", "b--", "c"};
const char* const fillers[] = {"x", "-", "--", "\n", "--a\n", "--b--\n", "<p>", "\x1b$B$\"\x1b(B", "=41", "\n\n"};

struct tree_maker {
    std::mt19937 rng;

    std::string filler() {
        std::string s;
        for (int k = rng() % 4; k > 0; --k) s += fillers[rng() % std::size(fillers)];
        return s;
    }

    // A part: header, blank line, body; `depth` levels of multipart at most.
    std::string part(int depth) {
        const unsigned kind = depth > 0 ? rng() % 8 : 5 + rng() % 3;
        if (kind <= 4) {
            const std::string boundary = boundaries[rng() % std::size(boundaries)];
            std::string body = filler();
            for (int k = 1 + rng() % 3; k > 0; --k) body += "--" + boundary + "\n" + part(depth - 1);
            if (rng() % 4) body += "--" + boundary + "--\n";
            body += filler();
            const std::string type = "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n";
            switch (kind) {
                case 0:  // a container that is text itself
                    return "Content-Type: text/plain\n" + type + "\n" + body;
                case 1:  // cut after base64 decoding
                    return type + "Content-Transfer-Encoding: base64\n\n" + base64_encode(body) + "\n";
                case 2:  // cut after quoted-printable decoding
                    return type + "Content-Transfer-Encoding: quoted-printable\n\n" + body;
                default:  // bytes as they stand
                    return type + "\n" + body;
            }
        }
        if (kind == 5) return "Content-Type: text/html; charset=ISO-2022-JP\n\n" + filler();
        if (kind == 6) return "Content-Type: image/jpeg\n\n" + filler();
        return "Content-Type: text/plain\n\n" + filler();
    }
};

TEST(NestedWalkDifferential, RandomTrees) {
    tree_maker make{std::mt19937(4242)};
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const std::string message = "Subject: tree\n" + make.part(1 + iteration % 5);
        expect_same_as_reference("tree " + std::to_string(iteration), message);
        if (HasFailure()) return;
    }
}

// ---- hostile shapes

// `depth` levels, each a multipart part of its own boundary, the text at
// the bottom; `header` is added to every level's header.
std::string nested(int depth, const std::string& header, const std::string& innermost) {
    std::string m = "Subject: deep\nContent-Type: multipart/mixed; boundary=\"b0\"\n" + header + "\n";
    m += "--b0\nContent-Type: text/plain\n\nfirst\n";
    for (int i = 1; i < depth; ++i)
        m += "--b" + std::to_string(i - 1) + "\nContent-Type: multipart/mixed; boundary=\"b" + std::to_string(i) +
             "\"\n" + header + "\n";
    m += "--b" + std::to_string(depth - 1) + "\nContent-Type: text/plain\n\n" + innermost;
    for (int i = depth - 1; i >= 0; --i) m += "--b" + std::to_string(i) + "--\n";
    return m;
}

TEST(NestedWalkDifferential, HostileShapes) {
    struct row {
        const char* name;
        std::string message;
    };
    std::string empty_parts = "Subject: empty\nContent-Type: multipart/mixed; boundary=\"e\"\n\n";
    for (int i = 0; i < 3000; ++i) empty_parts += "--e\n";
    empty_parts += "Content-Type: text/plain\n\nlast\n--e--\n";
    std::string same_boundary = "Subject: same\nContent-Type: multipart/mixed; boundary=\"s\"\n\n";
    for (int i = 0; i < 200; ++i) same_boundary += "--s\nContent-Type: multipart/mixed; boundary=\"s\"\n\n";
    same_boundary += "--s\n\ninner\n--s--\n";
    const row rows[] = {
        {"nesting within the walk's bound", nested(90, "", "innermost\n")},
        {"nesting past the walk's bound, appended as it stands", nested(160, "", "innermost\n")},
        {"every level a text container", nested(120, "Content-Type: text/plain\n", "innermost\n")},
        {"every level quoted-printable", nested(110, "Content-Transfer-Encoding: quoted-printable\n", "a=3Db\n")},
        {"every level converts ISO-2022-JP", nested(110, "Content-Type: text/plain\n", "\x1b$B$\"\x1b(B\n")},
        {"many empty parts", empty_parts},
        {"one boundary at every level", same_boundary},
        {"truncated: no close delimiter lines", nested(120, "", "innermost\n").substr(0, 9000)},
        {"deep nesting inside a base64 container",
         "Subject: wrapped\nContent-Type: multipart/mixed; boundary=\"w\"\n\n--w\n"
         "Content-Type: multipart/mixed; boundary=\"x\"\nContent-Transfer-Encoding: base64\n\n" +
             base64_encode("--x\n" + nested(120, "", "innermost\n").substr(14) + "--x--\n") + "\n--w--\n"},
        {"a level's own delimiter mid-line inside a sub-part",
         nested(30, "", "text --b3\ncut here\n") + "tail --b0\nContent-Type: text/plain\n\nafter\n"},
    };
    for (const row& r : rows) expect_same_as_reference(r.name, r.message);
}

}  // namespace
}  // namespace ngscreen::testing
