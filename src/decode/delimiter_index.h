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
//   of the entries; at most 8 bytes of memory for each 8 bytes of region. A
//   lookup is a binary search and one compare of the boundary's bytes, more
//   only where other lines share its hash.
// The bytes must not change while the index serves them: a level that has
//   run a body stage has changed its own bytes and must not consult it (nor
//   may its sub-parts).
// Example: region "--a\nx--b\n--a--\n" holds "--" at 0, 5, 9 and 12; for
//   boundary "a" from 1 the answer is 9, a close delimiter line of 6 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_span.h"
#include "decode/multipart.h"

namespace ngscreen {

class delimiter_index {
public:
    // The boundary as a lookup key; keep it beside the boundary.
    struct key {
        std::uint32_t hash = 0;
        bool servable = false;  // false for a boundary holding a line feed
    };
    static key key_of(byte_view boundary);

    // Makes the index cover `region`, and returns whether lookups can be
    // served there. A region of the same start and size as the last one is
    // taken for the same bytes and not indexed again: the caller makes sure
    // they have not changed (the walk never gives one span two contents).
    bool cover(byte_view region);

    // Only after cover(region) returned true, with `body` inside that region
    // and a servable key of `boundary`.
    delimiter_hit next(byte_view body, std::size_t from, byte_view boundary, key k) const;

private:
    const byte* region_ = nullptr;
    std::size_t region_size_ = 0;
    bool usable_ = false;
    // (hash << 32) | position in the region, sorted.
    std::vector<std::uint64_t> entries_;
};

}  // namespace ngscreen
