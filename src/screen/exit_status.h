// exit_status.h — every exit status of the filter, named once.
//   0   reject: an NG word occurs, or no ISO-2022-JP text was converted
//   1   accept: no NG word, and Japanese text was converted; also a run that
//       cannot screen (wrong argument count, list or message not readable),
//       which says why in one line on standard error
//   2   "--help" or "--version" was answered: nothing was screened. Never 0,
//       which a caller takes for reject, and not 1, so that a caller can
//       tell it from a verdict
//   75  temporary failure (EX_TEMPFAIL): memory could not be had; a mail
//       delivery agent keeps the message and tries again later
#pragma once

namespace ngscreen {

inline constexpr int exit_reject = 0;
inline constexpr int exit_accept = 1;
inline constexpr int exit_cannot_screen = 1;
inline constexpr int exit_not_screened = 2;
inline constexpr int exit_temporary_failure = 75;

}  // namespace ngscreen
