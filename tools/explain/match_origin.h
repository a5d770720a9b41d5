// match_origin.h — where a match of the screening text stands in the text
// the walk wrote, for the report. In full-MIME mode the filter searches the
// canonical form of that text (transform/canonical/canonical_form.h): its offsets are
// not the walk's, and its bytes are not the message's spelling ("ｶｼﾞﾉ" for a
// message that wrote "カシ゛ノ"). The part trace's offsets and the spelling
// the reader wants are the walk's.
// In: the screening result; it holds the walk's text when the canonical
//   form was applied and the caller kept it (keep_text_before_canonical),
//   else the screening text is the walk's text and every offset maps to
//   itself. Out: the walk's text, and a match's start and length in it.
// Cost: the map is built once, by one pass over a copy of the text (two
//   words a byte), only for the report; the filter never builds it.
#pragma once

#include "screen/screen.h"
#include "transform/canonical/canonical_form.h"

namespace ngscreen::explain {

struct written_match {
    std::size_t offset = 0;  // where the match starts in the walk's text
    std::size_t length = 0;  // its bytes there
};

class match_origins {
public:
    explicit match_origins(const screen_result& result);
    // The text the part trace's offsets refer to.
    byte_view walk_text() const { return walk_text_; }
    // The match at [offset, offset + length) of the screening text (length
    // at least 1, inside the text) as the walk wrote it.
    written_match locate(std::size_t offset, std::size_t length) const;

private:
    byte_view walk_text_;
    bool mapped_ = false;
    canonical_origin origin_;
};

}  // namespace ngscreen::explain
