// explain_status.h — every exit status of ngscreen-explain, named once.
//   0  every message was screened (whatever the verdicts)
//   1  some message could not be read; its line says why, and the others were
//      still screened and reported
//   2  the run could not go ahead: a usage error, a word list that cannot be
//      read, memory that could not be had, or output that could not be written
// The verdicts themselves are never exit statuses here: the filter answers
// through its status, this tool through its output.
#pragma once

namespace ngscreen::explain {

inline constexpr int explain_all_screened = 0;
inline constexpr int explain_some_unreadable = 1;
inline constexpr int explain_cannot_run = 2;

}  // namespace ngscreen::explain
