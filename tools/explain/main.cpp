// main.cpp — the entry of ngscreen-explain. Memory that cannot be had ends
// the run with status 2 and says so; everything else is run_explain's.
#include <cstdio>
#include <new>
#include <stdexcept>

#include "explain/explain_status.h"
#include "explain/run_explain.h"

int main(int argc, char** argv) {
    try {
        return ngscreen::explain::run_explain(argc, argv);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::fflush(stdout);
    std::fputs("ngscreen-explain: out of memory\n", stderr);
    return ngscreen::explain::explain_cannot_run;
}
