// screening_milter.h — the milter's callbacks: each message, as the mail
// server hands it over, rebuilt into the bytes a delivery agent would store
// (message_builder.h), screened with the filter's core against the list in
// use, and answered with the action set for its outcome.
// Outcomes, one log line each (queue id, outcome, reason, the matched word
//   in UTF-8 with its list line, size, time):
//   accept     reason=japanese     no NG word, Japanese text converted
//   reject     reason=ng-word      an NG word occurs       -> --on-ng-word
//   reject     reason=no-japanese  no Japanese text        -> --on-no-japanese
//   reject     reason=too-deep     full-MIME mode: the structure goes
//                                  deeper than the walk reads
//                                                          -> --on-too-deep
//   unscreened reason=too-large    past --max-size, no more of it kept;
//                                  size= is the whole message's
//                                                          -> --on-too-large
//   skip       reason=network | authenticated   not screened, accepted
//   error      reason=...          cannot screen (no memory, a failed call
//                                  to the server): a temporary failure,
//                                  never an accept
//   Every value in a line is escaped by log_line.h, so no value can end the
//   line or pose as another field.
// Forged tags: every incoming field named like --tag-header (in any case)
//   is left out of the screened bytes and removed from a message that is
//   kept (accept, tag, quarantine) before the milter adds its own;
//   "removed=N" at the end of the line counts them. A server that does not
//   let the milter remove fields gets a temporary failure for such a
//   message (reason=header-not-removed), never the sender's field.
// The server's protocol options: the leading space of header values is
//   asked for when offered; HELO, RCPT and unknown commands are declined.
//   The server is asked not to wait for an answer to connect, MAIL, each
//   header field, the end of the header and each body piece: a message is
//   answered at DATA (accepted there when it is not to be screened) and at
//   its end. A message past --max-size is read to its end without being
//   kept, so its whole size is logged.
// Memory: a message's bytes are freed when it ends (a block of its own,
//   unmapped: main.cpp sets the allocator so), and after one of 1 MB or
//   more the allocator's free memory is given back (malloc_trim). A failure at a
//   step without an answer is answered at the next step that has one.
//   Any step the server does not send (no connect, no MAIL) is simply
//   missing: the message starts with its first header or body piece.
// Threads: libmilter runs each connection on a thread of its own; the
//   context is shared read-only, the list through list_holder.
#pragma once

#include <libmilter/mfapi.h>

#include "milter/list_holder.h"
#include "milter/log_sink.h"
#include "milter/milter_stats.h"
#include "milter/options.h"

namespace ngscreen::milter {

struct milter_context {
    const milter_options& options;
    list_holder& list;
    const log_sink& log;
    milter_stats& stats;
};

// The callbacks read `context`, which must outlive smfi_main(). libmilter's
// callbacks carry no pointer of their own, so it is kept in one place that
// is written once, before the first connection.
smfiDesc filter_description(const milter_context& context);

}  // namespace ngscreen::milter
