// list_status.h — every exit status of ngscreen-list, named once.
//   0  no finding that keeps the list from use (check; with --strict no
//      finding at all); convert wrote its list; which found a readable list
//   1  a finding that keeps the list from use, or with --strict any finding
//      (check), or no readable list where the filter looks (which)
//   2  usage error, a file that cannot be read or written, a word that
//      cannot be converted, or a converted list that would match every
//      message or miss words of its own, without --force (convert leaves
//      its output file as it was)
#pragma once

namespace ngscreen::list {

inline constexpr int list_clean = 0;
inline constexpr int list_findings = 1;
inline constexpr int list_cannot_run = 2;

}  // namespace ngscreen::list
