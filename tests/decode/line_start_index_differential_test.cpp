// line_start_index_differential_test.cpp — the delimiter index under
// line-start rules (full-MIME mode's delimiter lines) against
// next_mime_delimiter, asked from every line start of bodies that begin and
// end on the region's line boundaries.
// Groups: random regions over tiny alphabets (dashes, blanks, line feeds,
// close look-alikes, a last line without a line feed), boundaries that end
// in "-" or are empty, regions of thousands of entries (the counting sort),
// and what the index refuses to serve.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "decode/delimiter_index.h"
#include "decode/mime_delimiter.h"
#include "support/random_text.h"
#include "support/test_support.h"

namespace ngscreen::testing {
namespace {

std::string shown(const delimiter_hit& h) {
    if (h.pos == npos) return "none";
    return std::to_string(h.pos) + (h.kind == delimiter_kind::delimiter ? " delimiter " : " close ") +
           std::to_string(h.size);
}

// Line starts of `s` (0 and every position behind a line feed), and its end.
std::vector<std::size_t> line_bounds(const std::string& s) {
    std::vector<std::size_t> b{0};
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n') b.push_back(i + 1);
    if (b.back() != s.size()) b.push_back(s.size());
    return b;
}

void expect_agrees(const std::string& region, const std::string& boundary, std::size_t body_start,
                   std::size_t body_end) {
    delimiter_index index(delimiter_rules::line_start);
    ASSERT_TRUE(index.cover(bytes_of(region)));
    const byte_view body = bytes_of(region).subspan(body_start, body_end - body_start);
    ASSERT_TRUE(index.serves(body)) << "[" << body_start << ", " << body_end << ") of [" << escaped(region) << "]";
    const delimiter_index::key key = delimiter_index::key_of(bytes_of(boundary), delimiter_rules::line_start);
    ASSERT_TRUE(key.servable);
    for (const std::size_t from : line_bounds(std::string(as_chars(body)))) {
        const std::string got = shown(index.next(body, from, bytes_of(boundary), key));
        const std::string expected = shown(next_mime_delimiter(body, bytes_of(boundary), from));
        if (got != expected) {
            ADD_FAILURE() << "boundary [" << escaped(boundary) << "] from " << from << " in body [" << body_start
                          << ", " << body_end << ") of [" << escaped(region) << "]: got " << got << ", expected "
                          << expected;
            return;
        }
    }
}

TEST(LineStartIndexDifferential, RandomRegionsOverTinyAlphabets) {
    std::mt19937 rng(2121);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const std::string boundary = random_text(rng, rng() % 5, iteration % 3 ? "ab" : "-a");
        std::string region = random_text(rng, rng() % 100, iteration % 2 ? "-\nab \t" : "--\na ");
        for (int k = rng() % 5; k > 0; --k) {
            const std::string tail = rng() % 3 == 0 ? "--" : rng() % 2 ? "" : "-";
            const std::string blanks = rng() % 2 ? "" : rng() % 2 ? " \t" : " ";
            const std::string line = "--" + boundary + tail + blanks + (rng() % 5 ? "\n" : "x\n");
            const std::vector<std::size_t> starts = line_bounds(region);
            region.insert(starts[rng() % starts.size()], line);
        }
        const std::vector<std::size_t> bounds = line_bounds(region);
        // A body begins at a line start: the region's end is one only
        // behind a line feed.
        std::size_t a = bounds[rng() % bounds.size()];
        if (a == region.size() && !region.empty() && region.back() != '\n') a = 0;
        std::size_t b = bounds[rng() % bounds.size()];
        if (b < a) b = region.size();
        expect_agrees(region, boundary, a, b);
        expect_agrees(region, boundary, 0, region.size());
        if (HasFailure()) return;
    }
}

TEST(LineStartIndexDifferential, Rows) {
    struct row {
        const char* region;
        const char* boundary;
    };
    const row rows[] = {
        {"--b\n", "b"},                // delimiter line
        {"--b--\n", "b"},              // close
        {"--b \t\nx", "b"},            // trailing blanks
        {"--b", "b"},                  // at the region's end, no line feed
        {"--b--  ", "b"},              // close at the end, blanks
        {"x--b\n--b\n", "b"},          // not at a line start, then at one
        {"--b-\n--b--x\n--b\n", "b"},  // near misses
        {"----\n--\n", ""},            // the empty boundary
        {"--a----\n--a--\n", "a--"},   // a boundary ending in "--"
        {"--a-\n--a---\n", "a-"},
    };
    for (const row& r : rows) {
        expect_agrees(r.region, r.boundary, 0, std::string(r.region).size());
        if (HasFailure()) return;
    }
}

TEST(LineStartIndexDifferential, LargeRegionsSortedByCounting) {
    // Thousands of entries, sorted by counting passes over their hashes:
    // delimiter and close lines of many boundaries, trailing blanks, and
    // lines that only look like them. Asked from sampled line starts.
    std::mt19937 rng(4096);
    for (int iteration = 0; iteration < 6; ++iteration) {
        std::string region;
        const int lines = 5000 + static_cast<int>(rng() % 3000);
        for (int k = 0; k < lines; ++k) {
            const int level = static_cast<int>(rng() % 64);
            if (rng() % 4 == 0) region += "x";
            region += "--b" + std::to_string(level) + (rng() % 4 ? "" : "--") + (rng() % 5 ? "" : " \t");
            region += "\n";
        }
        const std::vector<std::size_t> bounds = line_bounds(region);
        for (int ask = 0; ask < 40; ++ask) {
            const std::string boundary = "b" + std::to_string(rng() % 66);
            const std::size_t i = rng() % bounds.size();
            const std::size_t j = i + rng() % (bounds.size() - i);
            const std::size_t a = bounds[i], b = bounds[j];
            delimiter_index index(delimiter_rules::line_start);
            ASSERT_TRUE(index.cover(bytes_of(region)));
            const byte_view body = bytes_of(region).subspan(a, b - a);
            ASSERT_TRUE(index.serves(body));
            const delimiter_index::key key = delimiter_index::key_of(bytes_of(boundary), delimiter_rules::line_start);
            for (int f = 0; f < 20; ++f) {
                const std::size_t from = bounds[i + (j > i ? rng() % (j - i + 1) : 0)] - a;
                const std::string got = shown(index.next(body, from, bytes_of(boundary), key));
                const std::string expected = shown(next_mime_delimiter(body, bytes_of(boundary), from));
                ASSERT_EQ(got, expected) << "boundary " << boundary << " from " << from << " in body [" << a << ", "
                                         << b << ") of a region of " << region.size() << " bytes";
            }
        }
    }
}

TEST(LineStartIndex, WhatItDoesNotServe) {
    // A boundary ending in a blank cannot be found by its key.
    EXPECT_FALSE(delimiter_index::key_of(bytes_of("a "), delimiter_rules::line_start).servable);
    EXPECT_FALSE(delimiter_index::key_of(bytes_of("a\t"), delimiter_rules::line_start).servable);
    EXPECT_FALSE(delimiter_index::key_of(bytes_of("a\nb"), delimiter_rules::line_start).servable);
    // A body starting or ending inside a line of the region.
    const std::string region = "ab\n--b\ncd\n";
    delimiter_index index(delimiter_rules::line_start);
    ASSERT_TRUE(index.cover(bytes_of(region)));
    EXPECT_TRUE(index.serves(bytes_of(region).subspan(3, 7)));
    EXPECT_FALSE(index.serves(bytes_of(region).subspan(1, 9)));
    EXPECT_FALSE(index.serves(bytes_of(region).subspan(3, 5)));
    // Lines of "--" pass the memory budget: not indexed.
    std::string dashes;
    for (int i = 0; i < 40000; ++i) dashes += "----\n";
    EXPECT_FALSE(index.cover(bytes_of(dashes)));
}

}  // namespace
}  // namespace ngscreen::testing
