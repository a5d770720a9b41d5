// run_explain.h — one run of ngscreen-explain, from the argument vector to
// the exit status (explain_status.h).
//   usage error                         -> message and --help pointer on stderr, 2
//   --help / --version                  -> the text on stdout, 0
//   the list cannot be read             -> "ngscreen-explain: cannot read 'FILE': REASON", 2
//   one MESSAGE (a file, no --mbox, plain form): its report, its --text or
//     its --tree on stdout; 1 when it cannot be read (said on stderr)
//   anything else: one line per message and a summary, 1 when any message
//     could not be read
// The list is "NGWORD.txt" in the folder of argv[0] as invoked unless
// --list names one, found exactly as the filter finds it. Standard output
// is written through one large stdio buffer.
#pragma once

namespace ngscreen::explain {

int run_explain(int argc, const char* const* argv);

}  // namespace ngscreen::explain
