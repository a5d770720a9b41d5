// list_holder_test.cpp — tools/milter/list_holder: when a changed list file
// is read again, with the clock passed in by the test. Rows are scripts of
// file changes and refreshes at given times, each refresh with the words it
// must leave in use: a new file renamed over the list, a change of size or
// of modification time, a list written in place in two parts (never used
// half-written, by looking or on SIGHUP), a file that disappears and comes
// back, SIGHUP's reread, a list cut after a lead byte (never used), one
// with tidy findings (used).
#include "milter/list_holder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace ngscreen::milter {
namespace {

enum class op {
    look,      // nothing changes; only a refresh
    replace,   // a new file with `text` renamed over the list (new inode)
    rewrite,   // the file truncated and `text` written in place (same inode)
    append,    // `text` added at the end, in place
    set_time,  // the modification time set to `seconds` (size and inode the same)
    remove,
};

struct step {
    op what;
    std::string text;      // for replace, rewrite and append
    int at_ms;             // the fake clock at the refresh after the change
    bool force = false;    // SIGHUP
    std::string in_use;    // the words in use after the refresh, joined by ","
    bool reloaded = false;
    bool logged = false;   // the refresh has something to say
    long seconds = 0;      // for set_time
};

struct script {
    const char* name;
    std::vector<step> steps;
};

// Each script starts with "alpha\nbeta\n" loaded at 0 ms.
const std::vector<script>& scripts() {
    static const std::vector<script> s = {
        {"unchanged file, never read again",
         {{op::look, "", 1000, false, "alpha,beta"}, {op::look, "", 5000, false, "alpha,beta"}}},
        {"new file renamed over it: read after settling",
         {{op::replace, "gamma\n", 1000, false, "alpha,beta"},
          {op::look, "", 1500, false, "alpha,beta"},
          {op::look, "", 2000, false, "gamma", true, true},
          {op::look, "", 3000, false, "gamma"}}},
        {"size changed in place",
         {{op::append, "delta\n", 1000, false, "alpha,beta"},
          {op::look, "", 2000, false, "alpha,beta,delta", true, true}}},
        {"only the modification time changed",
         {{op::rewrite, "alpha\nbeto\n", 10, false, "alpha,beta"},
          {op::look, "", 1010, false, "alpha,beto", true, true},
          {op::rewrite, "alpha\nbeta\n", 1020, false, "alpha,beto"},
          {op::set_time, "", 1030, false, "alpha,beto", false, false, 1000000000},
          {op::look, "", 2030, false, "alpha,beta", true, true}}},
        {"written in place in two parts: the half list is never used",
         {{op::rewrite, "alpha\nbeta\nga", 1000, false, "alpha,beta"},
          {op::append, "mma\n", 1600, false, "alpha,beta"},
          {op::look, "", 2000, false, "alpha,beta"},
          {op::look, "", 2600, false, "alpha,beta,gamma", true, true}}},
        {"still being written at every look: the list in use stays",
         {{op::append, "g", 1000, false, "alpha,beta"},
          {op::append, "a", 2000, false, "alpha,beta"},
          {op::append, "m", 3000, false, "alpha,beta"},
          {op::append, "ma\n", 4000, false, "alpha,beta"},
          {op::look, "", 5000, false, "alpha,beta,gamma", true, true}}},
        {"disappears and comes back",
         {{op::remove, "", 1000, false, "alpha,beta", false, true},
          {op::look, "", 2000, false, "alpha,beta"},
          {op::look, "", 3000, false, "alpha,beta"},
          {op::replace, "epsilon\n", 4000, false, "alpha,beta"},
          {op::look, "", 5000, false, "epsilon", true, true}}},
        {"disappears, SIGHUP says so again",
         {{op::remove, "", 1000, false, "alpha,beta", false, true},
          {op::look, "", 2000, true, "alpha,beta", false, true}}},
        {"SIGHUP reads a file that just changed once it has been still",
         {{op::replace, "zeta\n", 1000, true, "alpha,beta"},
          {op::look, "", 1500, false, "alpha,beta"},
          {op::look, "", 2000, false, "zeta", true, true}}},
        {"SIGHUP reads a changed file once it has been still for the settle time",
         {{op::replace, "zeta\n", 1000, false, "alpha,beta"},
          {op::look, "", 1900, true, "alpha,beta"},
          {op::look, "", 2000, true, "zeta", true, true}}},
        {"SIGHUP during an in-place write: the half list is never used",
         {{op::rewrite, "alpha\nbeta\nga", 1000, true, "alpha,beta"},
          {op::append, "mma\n", 1600, true, "alpha,beta"},
          {op::look, "", 2000, true, "alpha,beta"},
          {op::look, "", 2600, true, "alpha,beta,gamma", true, true}}},
        {"cut after a lead byte and left so: never used, by looking or by SIGHUP",
         {{op::rewrite, "alpha\nbeta\n\x93", 1000, false, "alpha,beta"},
          {op::look, "", 2000, false, "alpha,beta", false, true},
          {op::look, "", 3000, true, "alpha,beta", false, true},
          {op::look, "", 4000, false, "alpha,beta"}}},
        {"tidy findings: the list taken",
         {{op::replace, "alpha\nalpha\nbeta\n", 1000, false, "alpha,beta"},
          {op::look, "", 2000, false, "alpha,alpha,beta", true, true}}},
        {"SIGHUP rereads an unchanged file",
         {{op::look, "", 1000, true, "alpha,beta", true, true}}},
        {"a change undone before it settled",
         {{op::rewrite, "alpha\nbetX\n", 1000, false, "alpha,beta"},
          {op::rewrite, "alpha\nbeta\n", 1500, false, "alpha,beta"},
          {op::look, "", 2500, false, "alpha,beta", true, true}}},
    };
    return s;
}

std::string words_in_use(const list_holder& h) {
    const auto list = h.current();
    if (!list) return "(none)";
    std::string out;
    for (const byte_view w : list->words) {
        if (!out.empty()) out += ',';
        out.append(reinterpret_cast<const char*>(w.data()), w.size());
    }
    return out;
}

void write_file(const std::string& path, const std::string& text, int flags) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | flags, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

TEST(ListHolder, ReloadRules) {
    char dir_template[] = "/tmp/ngscreen-list.XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string path = dir + "/NGWORD.txt";
    for (const script& sc : scripts()) {
        SCOPED_TRACE(sc.name);
        unlink(path.c_str());
        write_file(path, "alpha\nbeta\n", O_TRUNC);
        list_holder holder(path);
        const list_holder::clock::time_point t0{};
        ASSERT_TRUE(holder.refresh(list_trigger::start, t0).reloaded);
        int n = 0;
        for (const step& st : sc.steps) {
            SCOPED_TRACE("step " + std::to_string(++n) + " at " + std::to_string(st.at_ms) + " ms");
            switch (st.what) {
            case op::look: break;
            case op::replace: {
                const std::string temp = path + ".new";
                write_file(temp, st.text, O_TRUNC);
                ASSERT_EQ(rename(temp.c_str(), path.c_str()), 0);
                break;
            }
            case op::rewrite: write_file(path, st.text, O_TRUNC); break;
            case op::append: write_file(path, st.text, O_APPEND); break;
            case op::set_time: {
                const timespec times[2] = {{st.seconds, 0}, {st.seconds, 0}};
                ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
                break;
            }
            case op::remove: ASSERT_EQ(unlink(path.c_str()), 0); break;
            }
            const auto r = holder.refresh(st.force ? list_trigger::explicit_reload : list_trigger::automatic, t0 + std::chrono::milliseconds(st.at_ms));
            EXPECT_EQ(r.reloaded, st.reloaded);
            EXPECT_EQ(!r.message.empty(), st.logged) << r.message;
            EXPECT_EQ(words_in_use(holder), st.in_use);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ngscreen::milter
