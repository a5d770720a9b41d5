// End-to-end tests of the ngscreen program: every exit status of the run,
// the one line on standard error of a run that cannot screen, --help and
// --version, where the list is looked up (program folder, bare name, drive
// designator, a Shift_JIS trail byte 0x5C, over-long folders), standard
// input, and memory exhaustion. Each test copies the real binary into a fresh folder.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::run_program;
using testing::temp_dir;
using testing::to_jis;
using testing::to_sjis;
using testing::write_file;

const std::string clean_message = "Subject: test\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
                                  to_jis("会議の資料を送ります。") + "\n";
const std::string ng_message = "Subject: test\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" +
                               to_jis("未承諾広告のお知らせ") + "\n";
const std::string english_message = "Subject: lunch\nContent-Type: text/plain\n\nAre we still on?\n";
const std::string ng_list = to_sjis("未承諾広告") + "\n";

// A folder holding a copy of the filter, its list and the three messages.
struct filter_folder {
    temp_dir dir;
    fs::path program;
    explicit filter_folder(bool with_list = true) {
        fs::create_directories(dir / "bin");
        program = dir / "bin" / "ngscreen";
        fs::copy_file(testing::filter_binary(), program);
        if (with_list) write_file(dir / "bin" / "NGWORD.txt", ng_list);
        write_file(dir / "clean.eml", clean_message);
        write_file(dir / "ng.eml", ng_message);
        write_file(dir / "english.eml", english_message);
    }
    // The status; standard output stays empty, and standard error too
    // unless the run could not screen (then one line, checked by the tables).
    int run(const std::vector<std::string>& argv, const fs::path& cwd) const {
        const testing::run_result r = run_program(program.string(), argv, cwd);
        EXPECT_EQ(r.out, "") << "the filter prints nothing on standard output";
        if (!r.err.empty()) {
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
            EXPECT_EQ(r.err.rfind("ngscreen: ", 0), 0u) << r.err;
        }
        return r.status;
    }
    int run(const std::vector<std::string>& argv) const { return run(argv, dir.path()); }
};

struct status_row {
    const char* name;
    std::vector<std::string> args;  // after argv[0]
    int status;
    std::string err;  // standard error, byte for byte
};

// Every run that screens is silent; every run that cannot screen gives
// status 1 and says why in exactly one line on standard error.
TEST(Filter, ExitStatusTable) {
    const filter_folder f;
    const std::string self = f.program.string();
    const std::string usage = "ngscreen: expected one argument, the message file's path, got ";
    const status_row rows[] = {
        // screening runs
        {"ng word", {"ng.eml"}, 0, ""},
        {"clean japanese", {"clean.eml"}, 1, ""},
        {"no japanese text", {"english.eml"}, 0, ""},
        {"absolute message path", {(f.dir / "ng.eml").string()}, 0, ""},
        // runs that cannot screen
        {"no argument", {}, 1, usage + "0 (see ngscreen --help)\n"},
        {"two arguments, the first with an ng word", {"ng.eml", "clean.eml"}, 1,
         usage + "2 (see ngscreen --help)\n"},
        {"help with another argument", {"--help", "ng.eml"}, 1, usage + "2 (see ngscreen --help)\n"},
        {"empty argument", {""}, 1, "ngscreen: cannot open the message : No such file or directory\n"},
        {"missing message", {"nowhere.eml"}, 1,
         "ngscreen: cannot open the message nowhere.eml: No such file or directory\n"},
        {"folder as message", {"bin"}, 1, "ngscreen: cannot open the message bin: Is a directory\n"},
        {"line feed in the path", {"a\nb.eml"}, 1,
         "ngscreen: cannot open the message a\\x0Ab.eml: No such file or directory\n"},
        // a one-letter option is a message path as any other argument
        {"-h is a path", {"-h"}, 1, "ngscreen: cannot open the message -h: No such file or directory\n"},
    };
    for (const status_row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> argv = {self};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        const testing::run_result got = run_program(f.program.string(), argv, f.dir.path());
        EXPECT_EQ(got.status, r.status);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, r.err);
    }
}

TEST(Filter, ListThatCannotBeReadSaysWhy) {
    const filter_folder f(false);
    const std::string list = (f.dir / "bin" / "NGWORD.txt").string();
    const struct {
        const char* name;
        std::string err;
    } rows[] = {
        {"missing", "ngscreen: cannot open the word list " + list + ": No such file or directory\n"},
        {"folder", "ngscreen: cannot open the word list " + list + ": Is a directory\n"},
        {"no permission", "ngscreen: cannot open the word list " + list + ": Permission denied\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (std::string(r.name) == "folder") fs::create_directory(list);
        if (std::string(r.name) == "no permission") {
            fs::remove(list);
            write_file(list, ng_list);
            fs::permissions(list, fs::perms::none);
            if (std::FILE* probe = std::fopen(list.c_str(), "rb")) {  // running as root: every file opens
                std::fclose(probe);
                continue;
            }
        }
        // The message is never opened, so even a missing one gives this line.
        for (const char* message : {"ng.eml", "nowhere.eml"}) {
            const testing::run_result got = run_program(f.program.string(), {f.program.string(), message}, f.dir.path());
            EXPECT_EQ(got.status, 1);
            EXPECT_EQ(got.out, "");
            EXPECT_EQ(got.err, r.err);
        }
    }
}

// The package keeps the list under /etc and links it beside the filter: a
// list that cannot be read is named by the file the link leads to, the one
// the administrator edits, and then by the link; the status stays 1.
TEST(Filter, ListBehindALinkIsNamedByItsTarget) {
    const filter_folder f(false);
    const fs::path link = f.dir / "bin" / "NGWORD.txt";
    const fs::path etc = f.dir / "etc";
    fs::create_directories(etc);
    const std::string through = " (through the link " + link.string() + ")\n";
    const struct {
        const char* name;
        fs::path target;         // what the link holds
        fs::path second;         // when not empty, a second link at target, to this
        bool folder;             // the last target is a folder
        std::string named;       // the file the line names
        const char* reason;
    } rows[] = {
        {"absolute target missing", etc / "NGWORD.txt", {}, false, (etc / "NGWORD.txt").string(),
         "No such file or directory"},
        {"relative target missing", "../etc/NGWORD.txt", {}, false, (f.dir / "bin" / "../etc/NGWORD.txt").string(),
         "No such file or directory"},
        {"two links", etc / "current", etc / "NGWORD-2026.txt", false, (etc / "NGWORD-2026.txt").string(),
         "No such file or directory"},
        {"target a folder", etc / "words", {}, true, (etc / "words").string(), "Is a directory"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(link);
        fs::remove_all(etc);
        fs::create_directories(etc);
        fs::create_symlink(r.target, link);
        const fs::path last = r.target.is_absolute() ? r.target : link.parent_path() / r.target;
        if (!r.second.empty()) fs::create_symlink(r.second, last);
        if (r.folder) fs::create_directory(last);
        const testing::run_result got = run_program(f.program.string(), {f.program.string(), "ng.eml"}, f.dir.path());
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "ngscreen: cannot open the word list " + r.named + ": " + r.reason + through);
    }
    // A list that is no link is named as it is, with nothing after the reason.
    fs::remove(link);
    const testing::run_result plain = run_program(f.program.string(), {f.program.string(), "ng.eml"}, f.dir.path());
    EXPECT_EQ(plain.err, "ngscreen: cannot open the word list " + link.string() + ": No such file or directory\n");
    // A link to a readable list screens as the list itself would.
    write_file(etc / "NGWORD.txt", ng_list);
    fs::create_symlink(etc / "NGWORD.txt", link);
    EXPECT_EQ(f.run({f.program.string(), "ng.eml"}), 0);
    EXPECT_EQ(f.run({f.program.string(), "clean.eml"}), 1);
}

TEST(Filter, HelpAndVersionGoToStandardOutputWithStatusTwo) {
    const filter_folder f(false);  // no list needed to answer them
    const testing::run_result help = run_program(f.program.string(), {f.program.string(), "--help"}, f.dir.path());
    EXPECT_EQ(help.status, 2);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: ngscreen [--full-mime] MESSAGE-FILE\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("  2   --help or --version answered"), std::string::npos) << help.out;
    const testing::run_result version =
        run_program(f.program.string(), {f.program.string(), "--version"}, f.dir.path());
    EXPECT_EQ(version.status, 2);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out.rfind("ngscreen 1.0.0\npaths: ", 0), 0u) << version.out;
    // A message file named like the option is screened through another path.
    write_file(f.dir / "--help", ng_message);
    write_file(f.dir / "bin" / "NGWORD.txt", ng_list);
    EXPECT_EQ(f.run({f.program.string(), "./--help"}), 0);
}

TEST(Filter, MissingListGivesOneWhateverTheMessage) {
    const filter_folder f(false);
    EXPECT_EQ(f.run({f.program.string(), "ng.eml"}), 1);
    EXPECT_EQ(f.run({f.program.string(), "english.eml"}), 1);
    // A folder named like the list cannot be read as one.
    fs::create_directory(f.dir / "bin" / "NGWORD.txt");
    EXPECT_EQ(f.run({f.program.string(), "english.eml"}), 1);
}

TEST(Filter, EmptyListRestsOnJapaneseText) {
    const filter_folder f;
    write_file(f.dir / "bin" / "NGWORD.txt", "");
    EXPECT_EQ(f.run({f.program.string(), "ng.eml"}), 1);
    EXPECT_EQ(f.run({f.program.string(), "english.eml"}), 0);
}

TEST(Filter, BareNameReadsTheListInTheCurrentFolder) {
    // The program's own folder holds a list without the word; the current
    // folder holds one with it. Started under a bare name, the filter reads
    // the current folder's list.
    const filter_folder f;
    write_file(f.dir / "bin" / "NGWORD.txt", "nothing\n");
    write_file(f.dir / "NGWORD.txt", ng_list);
    EXPECT_EQ(f.run({"ngscreen", "ng.eml"}), 0);
    EXPECT_EQ(f.run({f.program.string(), "ng.eml"}), 1);
    EXPECT_EQ(f.run({"bin/ngscreen", "ng.eml"}), 1);
    fs::remove(f.dir / "NGWORD.txt");
    EXPECT_EQ(f.run({"ngscreen", "ng.eml"}), 1) << "no list in the current folder";
}

TEST(Filter, DriveDesignatorPrefixesTheListPath) {
    // "C:ngscreen" names the list "C:NGWORD.txt": on this platform that is a
    // file of that name in the current folder.
    const filter_folder f;
    write_file(f.dir / "C:NGWORD.txt", ng_list);
    EXPECT_EQ(f.run({"C:ngscreen", "ng.eml"}), 0);
    fs::remove(f.dir / "C:NGWORD.txt");
    EXPECT_EQ(f.run({"C:ngscreen", "ng.eml"}), 1);
}

TEST(Filter, ShiftJisTrailByteIsNoSeparator) {
    // The program's file name ends in 0x95 0x5C, one double-byte character.
    // Read byte by byte, its 0x5C would be a folder separator and the list
    // would be the file "x\x95\NGWORD.txt"; read by characters, the list
    // is "NGWORD.txt" in the program's real folder.
    const filter_folder f;
    const fs::path odd = f.dir / "bin" / "x\x95\x5C";
    fs::copy_file(f.program, odd);
    write_file(f.dir / "bin" / "x\x95\x5CNGWORD.txt", "nothing\n");
    EXPECT_EQ(f.run({odd.string(), "ng.eml"}), 0);
    fs::remove(f.dir / "bin" / "NGWORD.txt");
    EXPECT_EQ(f.run({odd.string(), "ng.eml"}), 1);
}

TEST(Filter, OverLongFolderLooksInTheCurrentFolder) {
    const filter_folder f;
    // argv[0] with a folder part over 255 bytes that still names the program.
    std::string deep = f.dir.path().string() + "/bin";
    while (deep.size() < 300) deep += "/.";
    deep += "/ngscreen";
    write_file(f.dir / "NGWORD.txt", "nothing\n");
    EXPECT_EQ(f.run({deep, "ng.eml"}), 1) << "the current folder's list has no match";
    write_file(f.dir / "NGWORD.txt", ng_list);
    EXPECT_EQ(f.run({deep, "ng.eml"}), 0);
}

TEST(Filter, LongMessagePathIsTakenWhole) {
    const filter_folder f;
    std::string path = "ng.eml";
    while (path.size() < 600) path = "./" + path;
    EXPECT_EQ(f.run({f.program.string(), path}), 0);
}

TEST(Filter, ReadsStandardInput) {
    const filter_folder f;
    for (const char* name : {"ng.eml", "clean.eml", "english.eml"}) {
        SCOPED_TRACE(name);
        const int expected = f.run({f.program.string(), name});
        const testing::run_result r =
            run_program(f.program.string(), {f.program.string(), "/dev/stdin"}, f.dir.path(), (f.dir / name).string());
        EXPECT_EQ(r.status, expected);
        // Through a pipe, which cannot seek.
        const testing::run_result piped = run_program(
            "/bin/sh", {"sh", "-c", "cat '" + (f.dir / name).string() + "' | '" + f.program.string() + "' /dev/stdin"},
            f.dir.path());
        EXPECT_EQ(piped.status, expected);
    }
}

TEST(Filter, MemoryExhaustionIsATemporaryFailure) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    const filter_folder f;
    // 64 MB of message under a 48 MB address-space limit.
    std::string big = "Subject: big\n\n";
    big.append(64u << 20, 'a');
    write_file(f.dir / "big.eml", big);
    const testing::run_result r = run_program(
        "/bin/sh", {"sh", "-c", "ulimit -v 49152; exec '" + f.program.string() + "' big.eml"}, f.dir.path());
    EXPECT_EQ(r.status, 75);
    EXPECT_EQ(r.err, "");
#endif
}

TEST(Filter, SampleMessagesGiveTheirVerdicts) {
    const fs::path examples = testing::source_dir() / "examples";
    const filter_folder f;
    fs::copy_file(examples / "NGWORD.txt", f.dir / "bin" / "NGWORD.txt", fs::copy_options::overwrite_existing);
    const struct {
        const char* file;
        int status;
    } rows[] = {{"clean-japanese.eml", 1}, {"ng-word-japanese.eml", 0}, {"english.eml", 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(f.run({f.program.string(), (examples / r.file).string()}), r.status);
    }
}

}  // namespace
}  // namespace ngscreen
