// delimiter_index.h — one index of the delimiter lines of a multipart body,
// shared by every nested level whose bytes no stage has changed, so that a
// level finds its delimiter lines by lookup instead of passing its whole
// content again.
// In: a region of bytes (a sub-part of a multipart body, no zero byte in
//   it), indexed on first use; then, for one boundary and a body lying
//   inside the region, the position to search from.
// Out: next() answers exactly what delimiter_scanner::next answers for that
//   boundary on that body: the first position at or after `from` where
//   "--" boundary "\n" or "--" boundary "--\n" lies wholly inside the body.
// What is indexed: every position s where "--" begins, keyed by a hash of
//   the rest of its line (the bytes from s + 2 up to the next line feed),
//   and, when that rest ends in "--", by a hash of it less those two bytes.
//   A boundary that holds no line feed can only match at such a position
//   with exactly one of those two keys, so a lookup hashes the boundary,
//   finds the first entry of its key at or after `from` and compares the
//   bytes there; entries of other boundaries that share a hash are passed.
// Bad input: never fails. A boundary holding a line feed, a region of 4 GB
//   or more, or a region holding more "--" positions than the memory budget
//   (one entry for each 8 bytes of region, and a few thousand) is not served:
//   usable() says false and the caller runs its scanner.
// Cost: building is one pass over the region (memchr to each "-", then each
//   line holding "--" hashed backwards once from its line feed) and a sort
//   of the entries: they are made in the order of their positions, so three
//   counting passes over their hashes sort them (a comparison sort below
//   4,096 entries); at most 8 bytes of memory for each 8 bytes of region,
//   and as much again while they are sorted (with 24 KB of counts). A
//   lookup is a binary search and one compare of the boundary's bytes, more
//   only where other lines share its hash.
// The bytes must not change while the index serves them: a level that has
//   run a body stage has changed its own bytes and must not consult it (nor
//   may its sub-parts).
// Example: region "--a\nx--b\n--a--\n" holds "--" at 0, 5, 9 and 12; for
//   boundary "a" from 1 the answer is 9, a close delimiter line of 6 bytes.
// Line-start rules (full-MIME mode's delimiter lines, mime_delimiter.h): only
//   a "--" that begins a line is indexed, keyed by the rest of its line less
//   its trailing spaces and tabs, and, when that ends in "--", by it less
//   those two bytes too; next() then answers what next_mime_delimiter
//   answers. A boundary ending in a space or a tab is not served, nor a body
//   that does not begin and end on the region's line boundaries
//   (serves(body) says which): its caller runs its own search.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_span.h"
#include "decode/multipart.h"

namespace ngscreen {

// Which delimiter lines an index finds: the ISO-2022-JP mode's, at any position
// (multipart.h), or full-MIME mode's, at a line start (mime_delimiter.h).
enum class delimiter_rules { anywhere, line_start };

class delimiter_index {
public:
    explicit delimiter_index(delimiter_rules rules = delimiter_rules::anywhere) : rules_(rules) {}

    // The boundary as a lookup key; keep it beside the boundary.
    struct key {
        std::uint32_t hash = 0;
        bool servable = false;  // false for a boundary holding a line feed
    };
    static key key_of(byte_view boundary, delimiter_rules rules = delimiter_rules::anywhere);

    delimiter_rules rules() const { return rules_; }

    // Makes the index cover `region`, and returns whether lookups can be
    // served there. A region of the same start and size as the last one is
    // taken for the same bytes and not indexed again: the caller makes sure
    // they have not changed (the walk never gives one span two contents).
    bool cover(byte_view region);

    // Only after cover(region) returned true, with `body` inside that region
    // and a servable key of `boundary`.
    delimiter_hit next(byte_view body, std::size_t from, byte_view boundary, key k) const;

    // Whether next() can answer for `body`, which lies inside the region
    // covered: always under the ISO-2022-JP mode's rules; under line-start rules when
    // the body begins at a line start of the region and ends at one (or at
    // the region's end).
    bool serves(byte_view body) const;

private:
    bool cover_anywhere(byte_view region);
    bool cover_line_start(byte_view region);
    delimiter_hit next_line_start(byte_view body, std::size_t from, byte_view boundary, key k) const;

    delimiter_rules rules_;
    const byte* region_ = nullptr;
    std::size_t region_size_ = 0;
    bool usable_ = false;
    // (hash << 32) | position in the region, sorted.
    std::vector<std::uint64_t> entries_;
};

// The index a level of the walk may consult, as a lease held for the level's
// delimiter searches. Nested levels share one index, so that the innermost
// bytes are not passed once by every enclosing level in search of its own
// delimiter lines. The level that owns it searches its own body with its
// scanner; each of its sub-parts in turn is indexed (on first use) as the
// region that the sub-part and every level inside it whose bytes no stage
// has changed look their delimiter lines up in. At most one index is alive,
// so its memory stays within its budget for the region.
// The rules, given the link from the enclosing level, this level's part and
// whether a stage changed its bytes:
//   used    an index is alive and this level's bytes are as indexed: it
//           looks up in the enclosing region, and so do its sub-parts
//   owned   an index is alive but this level is the very sub-part the index
//           was to cover and changed its bytes: nothing else reads the index
//           while it is walked, so it takes the index over for its sub-parts
//   made    no index is alive and this level may make one: it does, for its
//           sub-parts
//   none    otherwise: this level and every level inside it run their
//           scanners
class delimiter_lease {
public:
    struct link {
        delimiter_index* index = nullptr;
        byte_view region;       // the owner's sub-part that holds this part
        bool may_own = false;   // no index is alive: this part may make one
    };
    // The link of the outermost part: no index is alive yet.
    static link first() { return {nullptr, {}, true}; }

    delimiter_lease(link from_enclosing, byte_view part, bool changed, delimiter_rules rules);
    delimiter_lease(const delimiter_lease&) = delete;
    delimiter_lease& operator=(const delimiter_lease&) = delete;

    // The index to look `body` up in for `boundary` (its key), or null when
    // the caller must run its own search.
    const delimiter_index* lookup(byte_view body, delimiter_index::key k);
    // The link a sub-part of this level (or its enclosed message) walks with.
    link for_sub_part(byte_view sub_part) const;

private:
    link link_;
    std::optional<delimiter_index> made_;
    delimiter_index* owned_ = nullptr;
    delimiter_index* used_ = nullptr;
};

}  // namespace ngscreen
