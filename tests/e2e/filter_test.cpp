// End-to-end tests of the ngscreen program: every exit status of the run,
// where the list is looked up (program folder, bare name, drive designator,
// a Shift_JIS trail byte 0x5C, over-long folders), standard input, and
// memory exhaustion. Each test copies the real binary into a fresh folder.
#include <gtest/gtest.h>

#include <sys/resource.h>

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
    int run(const std::vector<std::string>& argv, const fs::path& cwd) const {
        const testing::run_result r = run_program(program.string(), argv, cwd);
        EXPECT_EQ(r.out, "") << "the filter never prints";
        EXPECT_EQ(r.err, "") << "the filter never prints";
        return r.status;
    }
    int run(const std::vector<std::string>& argv) const { return run(argv, dir.path()); }
};

struct status_row {
    const char* name;
    std::vector<std::string> args;  // after argv[0]
    int status;
};

TEST(Filter, ExitStatusTable) {
    const filter_folder f;
    const std::string self = f.program.string();
    const status_row rows[] = {
        {"ng word", {"ng.eml"}, 0},
        {"clean japanese", {"clean.eml"}, 1},
        {"no japanese text", {"english.eml"}, 0},
        {"no argument", {}, 1},
        {"two arguments, the first with an ng word", {"ng.eml", "clean.eml"}, 1},
        {"empty argument", {""}, 1},
        {"missing message", {"nowhere.eml"}, 1},
        {"folder as message", {"bin"}, 1},
        {"absolute message path", {(f.dir / "ng.eml").string()}, 0},
    };
    for (const status_row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> argv = {self};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        EXPECT_EQ(f.run(argv), r.status);
    }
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
