// End-to-end tests of ngscreen-explain over many messages, on the real
// binary: a Maildir-shaped folder walked in a stable order, an mbox with
// escaped "From " lines, unreadable messages among good ones, identical
// output for any --jobs, and the progress bar only on a terminal.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

#include "e2e/explain_support.h"
#include "screen/screen.h"

#ifdef NGSCREEN_EXPLAIN_BINARY

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::jis_message;
using testing::run_explain;

const std::string ng_word = "未承諾広告";

// A list holding the one Japanese NG word, in Shift_JIS.
std::string sjis_list() { return testing::to_sjis(ng_word) + "\n"; }

// Every regular file is a message; names sort byte by byte within each
// folder and sub-folders are walked where they sort (".Sub" before "cur").
TEST(ExplainMailbox, MaildirWalkedInStableOrder) {
    testing::temp_dir dir;
    const fs::path md = dir / "Maildir";
    for (const char* sub : {"cur", "new", "tmp", ".Sub/cur", ".Sub/new", ".Sub/tmp"}) fs::create_directories(md / sub);
    testing::write_file(md / "new" / "1700000002.M2P1.host", jis_message("会議", ng_word + "のお知らせ"));
    testing::write_file(md / "cur" / "1700000001.M1P1.host:2,S", jis_message("会議", "資料を送ります"));
    testing::write_file(md / "cur" / "1700000000.M0P1.host:2,S", "Subject: lunch\n\nAre we still on?\n");
    testing::write_file(md / ".Sub" / "cur" / "1700000003.M3P1.host:2,", jis_message("", "本文です"));
    testing::write_file(dir / "NGWORD.txt", sjis_list());

    const testing::run_result r = run_explain({"--list", "NGWORD.txt", "Maildir"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "accept  japanese     Maildir/.Sub/cur/1700000003.M3P1.host:2,\n"
              "reject  no-japanese  Maildir/cur/1700000000.M0P1.host:2,S  Subject: lunch\n"
              "accept  japanese     Maildir/cur/1700000001.M1P1.host:2,S  Subject: 会議\n"
              "reject  ng-word      Maildir/new/1700000002.M2P1.host  line 1 \"未承諾広告\"  Subject: 会議\n"
              "\n"
              "4 messages: 2 accepted, 2 rejected, 0 unreadable\n"
              "  accept  japanese     2  no NG word, Japanese text converted\n"
              "  reject  ng-word      1  an NG word occurs (0 likely false matches)\n"
              "  reject  no-japanese  1  no NG word, no ISO-2022-JP text converted\n"
              "  error   unreadable   0  the file could not be read\n"
              "list: NGWORD.txt (1 word)\n"
              "mode: iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)\n"
              "NG words that matched, with the messages holding each:\n"
              "  1  line 1 \"未承諾広告\" (96 A2 8F B3 91 F8 8D 4C 8D 90)\n");
}

// The mbox is split at "From " lines, the envelope line is not part of a
// message, the separating empty line is dropped, and one ">" goes from a
// line of ">"s followed by "From " (mboxrd): ">From here" is the message's
// "From here", ">>From there" its ">From there". Each message must give what
// the filter and the core give on the message written out by hand.
TEST(ExplainMailbox, MboxSplitAndFromLinesUnescaped) {
    testing::temp_dir dir;
    const std::string first_body = testing::to_jis("本文です") + "\n>From here, once quoted\n>>From there, twice quoted\n";
    const std::string mbox =
        "From alice@example.jp Mon Dec  7 09:30:00 2026\n"
        "Subject: one\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" + first_body +
        "\n"
        "From bob@example.jp Mon Dec  7 09:31:00 2026\n"
        "Subject: two\nContent-Type: text/plain\n\n>From the desk of bob\n";
    const std::string unescaped[] = {
        "Subject: one\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" + testing::to_jis("本文です") +
            "\nFrom here, once quoted\n>From there, twice quoted\n",
        "Subject: two\nContent-Type: text/plain\n\nFrom the desk of bob\n",
    };
    // ">From" occurs in the first message only once unescaped, on the twice
    // quoted line; "From bob" only on an envelope line, which is no message's.
    const std::string list = ">From\nFrom bob\n";
    testing::write_file(dir / "box.mbox", mbox);
    testing::write_file(dir / "list.txt", list);

    const testing::run_result r = run_explain({"--list", "list.txt", "--mbox", "--format", "tsv", "box.mbox"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = testing::tsv_rows(r.out);
    ASSERT_EQ(rows.size(), 2u);

    testing::temp_dir filter_dir;
    const fs::path program = filter_dir / "ngscreen";
    fs::copy_file(testing::filter_binary(), program);
    testing::write_file(filter_dir / "NGWORD.txt", list);
    const ng_list core_list = load_ng_list(testing::to_bytes(list));
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("message " + std::to_string(i + 1));
        const auto& row = rows[i];
        EXPECT_EQ(row[testing::col_source], "box.mbox#" + std::to_string(i + 1));
        testing::write_file(filter_dir / "m.eml", unescaped[i]);
        const int status = testing::run_program(program.string(), {"ngscreen", "m.eml"}, filter_dir.path()).status;
        EXPECT_EQ(row[testing::col_verdict], status == 0 ? "reject" : "accept");
        std::vector<byte> bytes = testing::to_bytes(unescaped[i]);
        const screen_result core = screen_message(bytes, core_list, screen_options{.find_first_in_list = true});
        EXPECT_EQ(row[testing::col_text_bytes], std::to_string(core.walk_count));
        EXPECT_EQ(row[testing::col_offset], core.match ? std::to_string(core.match->offset) : "");
    }
    EXPECT_EQ(rows[0][testing::col_reason], "ng-word");
    EXPECT_EQ(rows[0][testing::col_word_line], "1");
    EXPECT_EQ(rows[1][testing::col_reason], "no-japanese");

    const testing::run_result json = run_explain({"--list", "list.txt", "--mbox", "--format", "json", "box.mbox"}, dir.path());
    EXPECT_NE(json.out.find(R"({"type":"message","path":"box.mbox","mbox_message":2,"verdict":"reject")"),
              std::string::npos)
        << json.out;
}

// A message that cannot be read is reported on its own line, in its place,
// counted, and makes the status 1; the others are still screened.
TEST(ExplainMailbox, UnreadableMessagesAmongGoodOnes) {
    testing::temp_dir dir;
    fs::create_directories(dir / "box");
    testing::write_file(dir / "box" / "a.eml", jis_message("会議", "資料を送ります"));
    fs::create_symlink("no-such-target", dir / "box" / "b-dangling");
    ASSERT_EQ(mkfifo((dir / "box" / "c-fifo").c_str(), 0600), 0);
    testing::write_file(dir / "box" / "d.eml", jis_message("", ng_word));
    testing::write_file(dir / "NGWORD.txt", sjis_list());

    const testing::run_result r = run_explain({"--list", "NGWORD.txt", "box", "missing.eml", "box/a.eml"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "accept  japanese     box/a.eml  Subject: 会議\n"
              "error   unreadable   box/b-dangling  No such file or directory\n"
              "error   unreadable   box/c-fifo  not a regular file\n"
              "reject  ng-word      box/d.eml  line 1 \"未承諾広告\"\n"
              "error   unreadable   missing.eml  No such file or directory\n"
              "accept  japanese     box/a.eml  Subject: 会議\n"
              "\n"
              "6 messages: 2 accepted, 1 rejected, 3 unreadable\n"
              "  accept  japanese     2  no NG word, Japanese text converted\n"
              "  reject  ng-word      1  an NG word occurs (0 likely false matches)\n"
              "  reject  no-japanese  0  no NG word, no ISO-2022-JP text converted\n"
              "  error   unreadable   3  the file could not be read\n"
              "list: NGWORD.txt (1 word)\n"
              "mode: iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)\n"
              "NG words that matched, with the messages holding each:\n"
              "  1  line 1 \"未承諾広告\" (96 A2 8F B3 91 F8 8D 4C 8D 90)\n");

    // One message alone: said on standard error, status 1.
    const testing::run_result one = run_explain({"--list", "NGWORD.txt", "missing.eml"}, dir.path());
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.out, "");
    EXPECT_EQ(one.err, "ngscreen-explain: cannot read 'missing.eml': No such file or directory\n");

    // A file its owner cannot read, where the tests do not run as root.
    if (geteuid() != 0) {
        testing::write_file(dir / "box" / "e-locked.eml", "Subject: x\n\nbody\n");
        fs::permissions(dir / "box" / "e-locked.eml", fs::perms::none);
        const testing::run_result locked = run_explain({"--list", "NGWORD.txt", "box/e-locked.eml", "box/a.eml"}, dir.path());
        EXPECT_EQ(locked.status, 1);
        EXPECT_NE(locked.out.find("error   unreadable   box/e-locked.eml  Permission denied\n"), std::string::npos)
            << locked.out;
    }
}

// Many messages of every kind; the output must not depend on the number of
// threads, in any form.
TEST(ExplainMailbox, SameOutputForAnyNumberOfJobs) {
    testing::temp_dir dir;
    fs::create_directories(dir / "many");
    const std::string kinds[] = {
        jis_message("会議", "資料を送ります"),
        jis_message("お知らせ", "今すぐ" + ng_word),
        "Subject: lunch\n\nAre we still on?\n",
        jis_message("", "viagra " + std::string(3000, 'x')),
        "Subject: " + std::string(5000, 'y') + "\n\n",
    };
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.eml", i);
        testing::write_file(dir / "many" / name, kinds[(i * 7) % 5]);
    }
    fs::create_symlink("nowhere", dir / "many" / "0150-dangling");
    testing::write_file(dir / "list.txt", sjis_list() + "viagra\n");
    std::vector<std::string> paths{"many"};
    paths.push_back(testing::corpus_dir().string());
    for (const char* format : {"plain", "tsv", "json"}) {
        SCOPED_TRACE(format);
        std::string first;
        for (const char* jobs : {"1", "2", "3", "16"}) {
            SCOPED_TRACE(std::string("--jobs ") + jobs);
            std::vector<std::string> args{"--list", "list.txt", "--format", format, "--jobs", jobs};
            args.insert(args.end(), paths.begin(), paths.end());
            const testing::run_result r = run_explain(args, dir.path());
            EXPECT_EQ(r.status, 1);  // the dangling link
            EXPECT_EQ(r.err, "");
            if (first.empty()) first = r.out;
            else EXPECT_TRUE(r.out == first) << "output differs from --jobs 1";
        }
        EXPECT_NE(first.find("0299.eml"), std::string::npos);
    }
}

// Runs the tool with standard error on a pseudo-terminal and standard
// output into a file; gives what the terminal showed.
std::string run_on_terminal(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& out_path) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return "forkpty failed";
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(127);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0) _exit(127);
        dup2(out, 1);
        std::vector<std::string> argv{testing::explain_binary().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> c;
        for (std::string& a : argv) c.push_back(a.data());
        c.push_back(nullptr);
        execv(c[0], c.data());
        _exit(127);
    }
    std::string shown;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) shown.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;  // EIO once the child has closed the terminal
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return shown;
}

// More than 1000 messages: a bar on standard error when it is a terminal,
// wiped at the end; nothing when it is not; standard output the same.
TEST(ExplainMailbox, ProgressOnlyOnATerminal) {
    testing::temp_dir dir;
    fs::create_directories(dir / "many");
    for (int i = 0; i < 1001; ++i) testing::write_file(dir / "many" / (std::to_string(i) + ".eml"), "Subject: x\n\nhi\n");
    testing::write_file(dir / "list.txt", "zzz\n");
    const std::vector<std::string> args{"--list", "list.txt", "--jobs", "2", "many"};

    const testing::run_result plain = run_explain(args, dir.path());
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "") << "no progress when standard error is not a terminal";

    const std::string shown = run_on_terminal(args, dir.path(), dir / "out.txt");
    EXPECT_NE(shown.find("/1001"), std::string::npos) << testing::escaped(shown);
    EXPECT_NE(shown.find(" msg/s "), std::string::npos) << testing::escaped(shown);
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << testing::escaped(shown);
    EXPECT_TRUE(testing::read_file(dir / "out.txt") == plain.out);
}

}  // namespace
}  // namespace ngscreen

#endif
