// main.cpp — the entry of ngscreen-list. Memory that cannot be had ends the
// run with status 2 and says so; everything else is run_list's.
#include <cstdio>
#include <new>
#include <stdexcept>

#include "list/list_status.h"
#include "list/run_list.h"

int main(int argc, char** argv) {
    try {
        const int status = ngscreen::list::run_list(argc, argv);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("ngscreen-list: cannot write the output\n", stderr);
            return ngscreen::list::list_cannot_run;
        }
        return status;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::fflush(stdout);
    std::fputs("ngscreen-list: out of memory\n", stderr);
    return ngscreen::list::list_cannot_run;
}
