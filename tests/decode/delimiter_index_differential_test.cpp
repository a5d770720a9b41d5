// delimiter_index_differential_test.cpp — decode/delimiter_index.cpp (the
// shared index of "--" positions) against the plain delimiter search
// (reference/multipart), asked from every position of bodies that lie
// anywhere inside the indexed region.
// Groups: random regions and boundaries over tiny alphabets (dashes, line
// feeds, close-delimiter look-alikes), lines of dashes where every position
// is a candidate, regions of thousands of entries (the counting sort), and
// what the index refuses to serve.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "decode/delimiter_index.h"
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

// Every search of `boundary` in region[body_start, body_end), from every
// position, through the index and through the plain search.
// A fresh index each time: a new string may take the last one's place and
// size, which an index takes for the same bytes.
void expect_agrees(const std::string& region, const std::string& boundary, std::size_t body_start,
                   std::size_t body_end) {
    delimiter_index index;
    ASSERT_TRUE(index.cover(bytes_of(region)));
    const byte_view body = bytes_of(region).subspan(body_start, body_end - body_start);
    const std::string body_text = region.substr(body_start, body_end - body_start);
    const delimiter_index::key key = delimiter_index::key_of(bytes_of(boundary));
    ASSERT_TRUE(key.servable);
    for (std::size_t from = 0; from <= body.size(); ++from) {
        const std::string got = shown(index.next(body, from, bytes_of(boundary), key));
        const std::string expected = shown(reference_next_delimiter(body_text, boundary, from));
        if (got != expected) {
            ADD_FAILURE() << "boundary [" << escaped(boundary) << "] from " << from << " in body [" << body_start
                          << ", " << body_end << ") of [" << escaped(region) << "]: got " << got << ", expected "
                          << expected;
            return;
        }
    }
}

TEST(DelimiterIndexDifferential, RandomRegionsOverTinyAlphabets) {
    std::mt19937 rng(1717);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const std::string boundary = random_text(rng, rng() % 5, iteration % 3 ? "ab" : "-a");
        std::string region = random_text(rng, rng() % 120, iteration % 2 ? "-\nab" : "--\na");
        for (int k = rng() % 4; k > 0; --k) {
            const std::string line = "--" + boundary + (rng() % 3 == 0 ? "--\n" : rng() % 2 ? "\n" : "-");
            region.insert(region.empty() ? 0 : rng() % region.size(), line);
        }
        const std::size_t a = region.empty() ? 0 : rng() % (region.size() + 1);
        const std::size_t b = a + (region.size() == a ? 0 : rng() % (region.size() - a + 1));
        expect_agrees(region, boundary, a, b);
        expect_agrees(region, boundary, 0, region.size());
        if (HasFailure()) return;
    }
}

TEST(DelimiterIndexDifferential, DashLinesEveryPositionACandidate) {
    for (const std::string& boundary : std::vector<std::string>{"", "-", "--", "a-", "-a", std::string(9, '-')}) {
        for (std::size_t len : {0u, 1u, 2u, 5u, 13u, 40u}) {
            const std::string dashes(len, '-');
            // Lines of dashes only, a close look-alike ending "--", and the
            // boundary's own lines among them.
            expect_agrees(dashes + "\n" + dashes + "\n", boundary, 0, 2 * len + 2);
            const std::string close_like = "x" + dashes + "--" + boundary + "--\n" + dashes;
            expect_agrees(close_like, boundary, 1, std::min(close_like.size(), len + boundary.size() + 7));
            expect_agrees(dashes + "--" + boundary + "\n--" + boundary + "--\n" + dashes + "\n", boundary, 0,
                          2 * len + 2 * boundary.size() + 9);
            if (HasFailure()) return;
        }
    }
}

TEST(DelimiterIndexDifferential, NestedLevelsLines) {
    // A region made of many levels' lines; each level's boundary searched in
    // a body that starts behind its own first delimiter line.
    std::mt19937 rng(17);
    for (int iteration = 0; iteration < 200; ++iteration) {
        std::string region;
        for (int k = 0; k < 40; ++k) {
            const int level = static_cast<int>(rng() % 12);
            region += "--b" + std::to_string(level) + (rng() % 4 ? "\n" : "--\n");
            region += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(level + 1) + "\"\n\n";
        }
        const std::string boundary = "b" + std::to_string(rng() % 12);
        const std::size_t a = rng() % region.size();
        expect_agrees(region, boundary, a, region.size() - rng() % (region.size() - a));
        if (HasFailure()) return;
    }
}

TEST(DelimiterIndexDifferential, LargeRegionsSortedByCounting) {
    // Thousands of entries: the index sorts them by counting passes over
    // their hashes, which holds only if they go in by position. Lines hold
    // several "--" each (their entries are made from the line's end back),
    // some share a boundary, and close lines add a second key. Asked from
    // sampled positions: every position of a body this size would take the
    // plain search too long.
    std::mt19937 rng(4096);
    for (int iteration = 0; iteration < 6; ++iteration) {
        std::string region;
        const int lines = 3000 + static_cast<int>(rng() % 3000);
        for (int k = 0; k < lines; ++k) {
            const int level = static_cast<int>(rng() % 64);
            if (rng() % 3 == 0) region += "x--b" + std::to_string(rng() % 64) + "-";
            region += "--b" + std::to_string(level) + (rng() % 4 ? "" : "--");
            if (rng() % 5 == 0) region += "--b" + std::to_string(level);
            // A line of dashes has one key at several of its positions
            // (the rest of the line, and a longer rest less its "--").
            if (rng() % 8 == 0) region += "\n" + std::string(2 + rng() % 7, '-');
            // A header line between keeps the region within the index's
            // memory budget (an entry for each 8 bytes).
            region += "\nContent-Type: text/plain; name=a-b\n";
        }
        for (int ask = 0; ask < 40; ++ask) {
            const int pick = static_cast<int>(rng() % 70);
            const std::string boundary = pick < 66 ? "b" + std::to_string(pick) : std::string(pick - 66, '-');
            const std::size_t a = rng() % region.size();
            const std::size_t b = region.size() - rng() % (region.size() - a);
            delimiter_index index;
            ASSERT_TRUE(index.cover(bytes_of(region)));
            const byte_view body = bytes_of(region).subspan(a, b - a);
            const std::string body_text = region.substr(a, b - a);
            const delimiter_index::key key = delimiter_index::key_of(bytes_of(boundary));
            for (int f = 0; f < 20; ++f) {
                const std::size_t from = f == 0 ? 0 : rng() % (body.size() + 1);
                const std::string got = shown(index.next(body, from, bytes_of(boundary), key));
                const std::string expected = shown(reference_next_delimiter(body_text, boundary, from));
                ASSERT_EQ(got, expected) << "boundary " << boundary << " from " << from << " in body [" << a << ", "
                                         << b << ") of a region of " << region.size() << " bytes";
            }
        }
    }
}

TEST(DelimiterIndex, WhatItDoesNotServe) {
    // A boundary holding a line feed spans lines: the caller scans instead.
    EXPECT_FALSE(delimiter_index::key_of(bytes_of("a\nb")).servable);
    EXPECT_TRUE(delimiter_index::key_of(bytes_of("")).servable);
    // A region made of nothing but "--" candidates passes the memory budget
    // (one entry for each 8 bytes): not indexed, and asking again is cheap.
    delimiter_index index;
    const std::string dashes(200000, '-');
    const std::string region = dashes + "\n";
    EXPECT_FALSE(index.cover(bytes_of(region)));
    EXPECT_FALSE(index.cover(bytes_of(region)));
    // The next region is indexed again.
    const std::string small = "--a\nx--b\n--a--\n";
    ASSERT_TRUE(index.cover(bytes_of(small)));
    const delimiter_hit hit = index.next(bytes_of(small), 1, bytes_of("a"), delimiter_index::key_of(bytes_of("a")));
    EXPECT_EQ(shown(hit), "9 close 6");
}

}  // namespace
}  // namespace ngscreen::testing
