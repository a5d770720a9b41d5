// delimiter_scanner_differential_test.cpp — decode/multipart.cpp's
// delimiter_scanner (sixteen-position filter, then the automaton) against
// its plain reference (reference/multipart), a compare at every position.
// Groups: random bodies and boundaries over tiny alphabets (dashes, line
// feeds, near misses), nested-looking bodies full of other boundaries' lines,
// and bodies dense enough in candidates to hand over to the automaton.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "decode/multipart.h"
#include "reference/multipart.h"
#include "support/random_text.h"
#include "support/test_support.h"

namespace ngscreen::testing {
namespace {

using reference::reference_next_delimiter;

std::string shown(const delimiter_hit& h) {
    if (h.pos == npos) return "none";
    return std::to_string(h.pos) + (h.kind == delimiter_kind::delimiter ? " delimiter " : " close ") +
           std::to_string(h.size);
}

void expect_agrees(const std::string& body, const std::string& boundary, std::size_t from) {
    const delimiter_scanner scanner(bytes_of(boundary));
    const std::string got = shown(scanner.next(bytes_of(body), from));
    const std::string expected = shown(reference_next_delimiter(body, boundary, from));
    if (got != expected)
        ADD_FAILURE() << "boundary [" << escaped(boundary) << "] from " << from << " in [" << escaped(body)
                      << "]: got " << got << ", expected " << expected;
}

TEST(DelimiterScannerDifferential, RandomBodiesOverTinyAlphabets) {
    std::mt19937 rng(2046);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const std::string boundary = random_text(rng, rng() % 5, iteration % 3 ? "ab" : "-a");
        std::string body = random_text(rng, rng() % 160, "-\nab");
        // Plant a delimiter line or a near miss now and then.
        if (rng() % 2 && !body.empty()) {
            const std::string line = "--" + boundary + (rng() % 3 == 0 ? "--\n" : rng() % 2 ? "\n" : "-");
            body.insert(rng() % body.size(), line);
        }
        expect_agrees(body, boundary, body.empty() ? 0 : rng() % (body.size() + 1));
        if (HasFailure()) return;
    }
}

TEST(DelimiterScannerDifferential, NestedLevelsLines) {
    // A body made of other levels' delimiter lines and headers, as deep
    // nesting makes it, with this level's line at a random place or absent.
    std::mt19937 rng(100);
    for (int iteration = 0; iteration < 2000; ++iteration) {
        std::string body;
        const int level = static_cast<int>(rng() % 40);
        for (int k = 0; k < 60; ++k) {
            const int other = static_cast<int>(rng() % 60);
            if (other == level) continue;
            body += "--b" + std::to_string(other) + (rng() % 4 ? "\n" : "--\n");
            body += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(other + 1) + "\"\n\n";
        }
        if (rng() % 2) body.insert(body.find('\n', rng() % body.size()) + 1, "--b" + std::to_string(level) + "\n");
        expect_agrees(body, "b" + std::to_string(level), rng() % 50);
        if (HasFailure()) return;
    }
}

TEST(DelimiterScannerDifferential, DenseCandidatesHandOver) {
    // Every position a candidate: dashes only, or near misses of one byte.
    for (const std::string& boundary : std::vector<std::string>{"", "-", "--", "a-", std::string(40, '-'), std::string(62, '-')}) {
        for (std::size_t len : {10u, 100u, 3000u}) {
            std::string body(len, '-');
            expect_agrees(body, boundary, 0);
            body += "\n";
            expect_agrees(body, boundary, 0);
            expect_agrees(body, boundary, len / 2);
            std::string near;
            while (near.size() < len) near += "--" + boundary + "x--" + boundary + "-";
            expect_agrees(near + "--" + boundary + "--\n", boundary, 0);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace ngscreen::testing
