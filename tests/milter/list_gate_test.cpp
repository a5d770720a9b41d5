// list_gate_test.cpp — tools/milter/list_gate: which lists the milter takes
// at start, when the file changes and on SIGHUP, and what it logs; and
// tools/milter/milter_socket: a live Unix socket is never taken over, a
// stale one is, and an inet socket without a host is said to listen on
// every interface.
#include "milter/list_gate.h"
#include "milter/milter_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ngscreen::milter {
namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

struct gate_row {
    const char* name;
    std::string list;
    std::optional<std::size_t> in_use;
    list_trigger trigger;
    bool take;
    std::vector<std::string> said;  // a part of each line logged, in order
    list_form form = list_form::as_written;
};

TEST(ListGate, WhichListsGoLive) {
    const std::string good = "viagra\nunsubscribe-now\n";
    const std::string space = "viagra\n \n";
    const gate_row rows[] = {
        // at start: one line, on standard error, and no list
        {"start, clean", good, std::nullopt, list_trigger::start, true, {}},
        {"start, a line of one space", space, std::nullopt, list_trigger::start, false,
         {"the list NGWORD.txt is not used: NGWORD.txt:2: only-space: \" \""}},
        {"start, empty", "", std::nullopt, list_trigger::start, false, {"NGWORD.txt:1: empty:"}},
        {"start, a field name and a UTF-8 word", "To\n\xE5\xBA\x83\xE5\x91\x8A\n", std::nullopt,
         list_trigger::start, false, {"NGWORD.txt:1: header-word: \"To\"", "(and 1 more)"}},
        // the file changed: the list in use stays, the findings are logged
        {"change, clean", good, 2, list_trigger::automatic, true, {}},
        {"change, a line of one space", space, 2, list_trigger::automatic, false,
         {"list check: NGWORD.txt:2: only-space", "list NGWORD.txt not taken: 1 finding",
          "keeping the list in use (2 words)"}},
        {"change, cut to an empty file", "", 5, list_trigger::automatic, false,
         {"list check: NGWORD.txt:1: empty", "list NGWORD.txt not taken: 1 finding",
          "it has 0 words where the list in use has 5 words"}},
        {"change, more than half the words gone", "aaaa\n", 3, list_trigger::automatic, false,
         {"list NGWORD.txt not taken: it has 1 word where the list in use has 3 words"}},
        {"change, exactly half gone", "aaaa\nbbbb\n", 4, list_trigger::automatic, true, {}},
        // a file cut short: fewer words, and the last line has no line end
        {"change, cut in a line", "alpha\nbeta\ngam", 4, list_trigger::automatic, false,
         {"not taken: it has 3 words where the list in use has 4 words and its last line has no line end"}},
        {"change, cut after a lead byte", "alpha\nbeta\nga\x93", 3, list_trigger::automatic, false,
         {"list check: NGWORD.txt:3: cut-word: ", "not taken: 1 finding that keeps it from use"}},
        {"change, more words and no line end", "alpha\nbeta\ngamma\ndelta\nepsilon", 4, list_trigger::automatic,
         true, {}},
        {"change, as many words and no line end", "alpha\nbeta\ngamma\ndelta", 4, list_trigger::automatic, true, {}},
        // SIGHUP weighs a list as a change of the file does: nothing blocking
        // is taken on request
        {"SIGHUP, a line of one space", space, 2, list_trigger::explicit_reload, false,
         {"list check: NGWORD.txt:2: only-space", "list NGWORD.txt not taken: 1 finding"}},
        {"SIGHUP, a field name", "viagra\nContent\n", 2, list_trigger::explicit_reload, false,
         {"list check: NGWORD.txt:2: header-word", "not taken"}},
        {"SIGHUP, more than half gone", "aaaa\n", 3, list_trigger::explicit_reload, false,
         {"not taken: it has 1 word where the list in use has 3 words", "or restart the milter"}},
        {"SIGHUP, bytes of no character", "alpha\nbeta\nx\xFF\n", 3, list_trigger::explicit_reload, false,
         {"not-cp932", "not taken"}},
        {"SIGHUP, cut in a line", "alpha\nbeta\ngamma\nde", 5, list_trigger::explicit_reload, false,
         {"its last line has no line end"}},
        // tidy findings: logged in the check's form, the list taken, at
        // start and at every reload
        {"start, tidy findings", "alpha\nalpha\nZq\n", std::nullopt, list_trigger::start, true,
         {"list check: NGWORD.txt:2: duplicate: \"alpha\": the same word as line 1",
          "list check: NGWORD.txt:3: short-word: \"Zq\""}},
        {"SIGHUP, tidy findings", "alpha\nalpha\nZq\n", 3, list_trigger::explicit_reload, true,
         {"list check: NGWORD.txt:2: duplicate", "list check: NGWORD.txt:3: short-word"}},
        {"change, same canonical form and a space between", "viagra\n\x82\x75\x82\x68\x82\x60\x82\x66\x82\x71\x82\x60\n\x96\xA2 \x8C\xF6\n",
         3, list_trigger::automatic, true, {"NGWORD.txt:2: same-canonical", "NGWORD.txt:3: space-between"}},
        // the mode reads the list: UTF-8 words and empty lines
        {"start, UTF-8 words, full-MIME mode", "\xE5\xBA\x83\xE5\x91\x8A\n\nviagra\n", std::nullopt,
         list_trigger::start, true, {}, list_form::canonical},
        {"start, UTF-8 words, ISO-2022-JP mode", "\xE5\xBA\x83\xE5\x91\x8A\nviagra\n", std::nullopt,
         list_trigger::start, false, {"NGWORD.txt:1: utf-8: "}},
        {"start, an empty line in the middle, ISO-2022-JP mode", "alpha\n\nbeta\n", std::nullopt,
         list_trigger::start, false, {"NGWORD.txt:2: list-end: \"\": the list ends early at line 2"}},
        {"change, an empty line in the middle, full-MIME mode", "alpha\n\nbeta\n", 2, list_trigger::automatic,
         true, {}, list_form::canonical},
    };
    for (const gate_row& r : rows) {
        SCOPED_TRACE(r.name);
        const list_judgement j = judge_list(bytes_of(r.list), "NGWORD.txt", r.in_use, r.trigger, r.form);
        EXPECT_EQ(j.take, r.take) << joined(j.log_lines);
        if (r.said.empty()) {
            EXPECT_EQ(joined(j.log_lines), "");
        }
        if (r.trigger == list_trigger::start && !r.take) {
            EXPECT_EQ(j.log_lines.size(), 1u);
        }
        std::size_t from = 0;
        const std::string all = joined(j.log_lines);
        for (const std::string& part : r.said) {
            const std::size_t at = all.find(part, from);
            EXPECT_NE(at, std::string::npos) << "'" << part << "' in\n" << all;
            if (at != std::string::npos) from = at;
        }
    }
}

// A list with many tidy findings: the first ones said, then how many more.
TEST(ListGate, ManyTidyFindingsEndInOneLine) {
    std::string list;
    for (std::size_t k = 0; k < max_logged_findings + 5; ++k) list += "viagra\n";
    const list_judgement j = judge_list(bytes_of(list), "NGWORD.txt", 30, list_trigger::explicit_reload);
    EXPECT_TRUE(j.take);
    ASSERT_EQ(j.log_lines.size(), max_logged_findings + 1);
    EXPECT_EQ(j.log_lines.back(), "list check: 4 more; 'ngscreen-list check NGWORD.txt' lists them all");
}

TEST(MilterSocket, EveryInterfaceIsSaid) {
    EXPECT_NE(listening_note("inet:8898").find("every IPv4 interface"), std::string::npos);
    EXPECT_NE(listening_note("inet:8898@0.0.0.0").find("every IPv4 interface"), std::string::npos);
    EXPECT_NE(listening_note("inet6:8898").find("every IPv6 interface"), std::string::npos);
    EXPECT_EQ(listening_note("inet:8898@127.0.0.1"), "");
    EXPECT_EQ(listening_note("inet6:8898@::1"), "");
    EXPECT_EQ(listening_note("unix:/run/m.sock"), "");
}

TEST(MilterSocket, LiveSocketIsNeverTakenOverStaleOneIs) {
    char folder_template[] = "/tmp/ngscreen-socket.XXXXXX";
    ASSERT_NE(mkdtemp(folder_template), nullptr);
    const std::filesystem::path folder(folder_template);
    const std::string path = (folder / "milter.sock").string();
    const std::string where = "unix:" + path;

    EXPECT_EQ(claim_unix_socket(where), "") << "no file there";

    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    EXPECT_NE(claim_unix_socket(where).find("another milter answers on " + path), std::string::npos);
    EXPECT_NE(claim_unix_socket("local:" + path), "");
    close(fd);  // the file stays: a milter that was killed
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(claim_unix_socket(where), "") << "a stale socket is replaced";

    std::filesystem::remove(path);
    std::ofstream(path) << "not a socket\n";
    EXPECT_NE(claim_unix_socket(where).find("is not a socket"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path)) << "left alone";

    EXPECT_EQ(claim_unix_socket("inet:8898@127.0.0.1"), "");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ngscreen::milter
