// libmilter_hooks.h — where the milter stands between libmilter and the
// system. The milter links libmilter's static archive with the linker's
// --wrap for accept, read, close, syslog and __syslog_chk
// (tools/milter/CMakeLists.txt), so libmilter's own calls to them come
// here, and only libmilter's and the milter's own (nothing else in the
// process is touched):
//   accept  each accepted connection goes through the connection gate
//           (connection_gate.h); one past the cap is closed at once, and
//           libmilter is told the accept was aborted (ECONNABORTED), which
//           it passes over without a word and goes back to listening
//   read    the gate notes when each connection last said something
//           (the milter shuts down those silent past --timeout)
//   close   the gate hears of every descriptor closed, whichever path of
//           libmilter's closes it
//   syslog  libmilter's complaints (a thread it could not start, a socket
//           it could not open, ...) go to the milter's own log, one line
//           each, "libmilter: " and the text quoted, so they are read
//           where every other line of the milter is, with or without
//           /dev/log
// In: the gate and the log, both outliving smfi_main(); set once, before
//   libmilter's first call. Before that (or with nullptr) accept and close
//   pass straight through and libmilter's lines go to standard error.
// Bad input: none; a line from libmilter that cannot be formatted is
//   written as far as it could be.
// Cost: an atomic flag per accept and close, a stored time per read.
#pragma once

#include "milter/connection_gate.h"
#include "milter/log_sink.h"

namespace ngscreen::milter {

void install_libmilter_hooks(connection_gate* gate, const log_sink* log);

}  // namespace ngscreen::milter
