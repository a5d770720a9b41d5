// fault_seam.cpp — the test build's failing allocation: the steps named in
// NGSCREEN_MILTER_FAIL_ALLOCATION, read at the first call, each fail once.
// Only the test build compiles this file.
#include "milter/fault_seam.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace ngscreen::milter {

namespace {

constexpr const char* steps[] = {"connect", "envfrom", "header", "body", "eom"};
constexpr int step_count = sizeof steps / sizeof steps[0];

struct armed_steps {
    std::atomic<bool> armed[step_count];
    armed_steps() {
        const char* env = std::getenv("NGSCREEN_MILTER_FAIL_ALLOCATION");
        const std::string list = std::string(",") + (env ? env : "") + ",";
        for (int i = 0; i < step_count; ++i)
            armed[i] = list.find(std::string(",") + steps[i] + ",") != std::string::npos;
    }
};

}  // namespace

void allocation_point(const char* step) {
    static armed_steps state;  // the test switch, read once
    for (int i = 0; i < step_count; ++i)
        if (std::strcmp(step, steps[i]) == 0 && state.armed[i].exchange(false)) throw std::bad_alloc();
}

}  // namespace ngscreen::milter
