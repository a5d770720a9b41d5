// decode_differential_test.cpp — header rendering (decode/header_words.cpp)
// and the walk of whole messages (decode/iso2022jp_walker.cpp) against their plain
// references (reference/). Groups: every short sequence of the pieces that
// matter (prefixes, suffixes, word text, header lines, delimiter lines,
// tags, escapes), so that each piece meets every other at every place.
#include <gtest/gtest.h>

#include <string>

#include "decode/header_words.h"
#include "reference/header_words.h"
#include "support/test_support.h"
#include "support/walk_support.h"

namespace ngscreen::testing {
namespace {

struct piece {
    char key;
    const char* bytes;
};

// The text a string of keys stands for.
template <std::size_t N>
std::string expand(const std::string& keys, const piece (&pieces)[N]) {
    std::string s;
    for (char k : keys)
        for (const piece& p : pieces)
            if (p.key == k) s += p.bytes;
    return s;
}

template <std::size_t N>
std::string keys_of(const piece (&pieces)[N]) {
    std::string keys;
    for (const piece& p : pieces) keys += p.key;
    return keys;
}

// ---- header words

const piece header_pieces[] = {
    {'P', "=?ISO-2022-JP?B?"},
    {'p', "=?iso-2022-jp?B?"},
    {'E', "?="},
    {'G', "GyRC"},  // ESC $ B, the double-byte designation
    {'J', "JCI"},   // a double-byte pair
    {'Q', "Q"},
    {'=', "="},
    {'n', "\n"},
    {'z', "AA"},    // zero bits: a zero byte in the decoded word
};

TEST(HeaderWordsDifferential, EveryShortSequence) {
    for_every_string(keys_of(header_pieces), 5, [](const std::string& keys) {
        const std::string header = expand(keys, header_pieces);
        std::vector<byte> out;
        bool seen = false;
        decode_header_words(bytes_of(header), out, seen);
        bool reference_seen = false;
        const std::string expected = reference::reference_decode_header_words(header, reference_seen);
        if (as_chars(out) != expected || seen != reference_seen)
            ADD_FAILURE() << "header " << escaped(header) << "\n  got      " << hex(out) << " seen " << seen
                          << "\n  expected " << hex(bytes_of(expected)) << " seen " << reference_seen;
    });
}

// ---- the walk

const piece walk_pieces[] = {
    {'m', "Content-Type: multipart/mixed; boundary=b\n"},
    {'h', "Content-Type: text/html\n"},
    {'j', "Content-Type: text/plain; charset=ISO-2022-JP\n"},
    {'B', "Content-Transfer-Encoding: base64\n"},
    {'n', "\n"},
    {'d', "--b\n"},
    {'c', "--b--\n"},
    {'<', "<a>"},
    {'e', "\x1b$B$\""},
};

TEST(WalkDifferential, EveryShortSequence) {
    for_every_string(keys_of(walk_pieces), 5, [](const std::string& keys) {
        const std::string message = expand(keys, walk_pieces);
        const walked got = walk_message(message);
        const reference::reference_walked expected = reference::reference_walk_message(message);
        if (got.text != expected.text || got.seen != expected.japanese_seen)
            ADD_FAILURE() << "message " << escaped(message) << "\n  got      " << escaped(got.text) << " seen "
                          << got.seen << "\n  expected " << escaped(expected.text) << " seen "
                          << expected.japanese_seen;
    });
}

// The same pieces inside a multipart message, so that each sequence is also
// a sub-part's header and body.
TEST(WalkDifferential, EveryShortSequenceAsASubPart) {
    for_every_string(keys_of(walk_pieces), 4, [](const std::string& keys) {
        const std::string message = "Content-Type: multipart/mixed; boundary=b\n\n--b\n" + expand(keys, walk_pieces);
        const walked got = walk_message(message);
        const reference::reference_walked expected = reference::reference_walk_message(message);
        if (got.text != expected.text || got.seen != expected.japanese_seen)
            ADD_FAILURE() << "message " << escaped(message) << "\n  got      " << escaped(got.text)
                          << "\n  expected " << escaped(expected.text);
    });
}

}  // namespace
}  // namespace ngscreen::testing
