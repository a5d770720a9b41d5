// run_list.h — ngscreen-list's commands: parse the command line, run one
// command, print its lines, give its exit status (list/list_status.h).
// Output goes to standard output, errors to standard error, each error line
// led by "ngscreen-list: ".
#pragma once

namespace ngscreen::list {

int run_list(int argc, char** argv);

}  // namespace ngscreen::list
