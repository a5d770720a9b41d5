// End-to-end runs of the real ngscreen-list: check on lists with mistakes
// and on clean ones, convert (a list the real filter then uses, and a
// refused emoji that leaves OUT as it was), show, which, and the statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.h"

namespace ngscreen::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built ngscreen-list with its own path as argv[0], inside the given folder, so relative
// list names and the default NGWORD.txt resolve there.
run_result run_list(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> argv{NGSCREEN_LIST_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(NGSCREEN_LIST_BINARY, argv, cwd);
}

// Expected CP932 bytes come from iconv, separate from the tool's own conversion.
std::string cp932(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "CP932"); }

// Names are sorted so a whole-folder comparison does not depend on directory iteration order. The
// tests use it to show that no extra file is left behind.
std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ListTool, CheckNamesEveryMistakeWithLineAndWord) {
    temp_dir dir;
    write_file(dir / "NGWORD.txt", cp932("未承諾広告") + "\n" + "出会い\n" + cp932("特売") + " \n \nContent\n" +
                                       cp932("未承諾広告") + "\n\n" + cp932("限定") + "\n");
    const run_result r = run_list({"check", "--mode", "iso-2022-jp"}, dir.path());  // the default list
    EXPECT_EQ(r.status, 1) << r.err;
    // Findings go to standard output; standard error stays empty when the list itself can be read.
    EXPECT_EQ(r.err, "");
    const char* expected[] = {
        "NGWORD.txt:2: utf-8: \"出会い\": UTF-8 word: the ISO-2022-JP mode compares it byte for byte and will "
        "never find it in converted text; convert the list",
        "NGWORD.txt:3: trailing-space: \"特売 \"",
        "NGWORD.txt:4: only-space: \" \"",
        "NGWORD.txt:5: header-word: \"Content\"",
        "NGWORD.txt:6: duplicate: \"未承諾広告\": the same word as line 1",
        "NGWORD.txt:7: list-end: \"\": the list ends early at line 7: the 1 word below it is not used",
        "NGWORD.txt:8: unused: \"限定\"",
        "NGWORD.txt: 6 words, 7 findings, 4 that keep the list from use (ISO-2022-JP mode)",
    };
    // Each expected line is sought as a substring, so other output around it does not matter.
    for (const char* line : expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    // Full-MIME mode, the default, reads the UTF-8 word and skips the empty
    // line: what is left still keeps the list from use.
    const run_result full = run_list({"check"}, dir.path());
    EXPECT_EQ(full.status, 1) << full.err;
    for (const char* line : {"NGWORD.txt:3: trailing-space", "NGWORD.txt:4: only-space", "NGWORD.txt:5: header-word",
                             "NGWORD.txt:6: duplicate", "NGWORD.txt: 7 words, 4 findings, 2 that keep the list from use "
                             "(full-MIME mode)\n"})
        EXPECT_NE(full.out.find(line), std::string::npos) << line << "\n" << full.out;
    EXPECT_EQ(full.out.find("NGWORD.txt:2:"), std::string::npos) << "the UTF-8 word is read: " << full.out;
    EXPECT_EQ(full.out.find("NGWORD.txt:7:"), std::string::npos) << "the empty line is skipped: " << full.out;
}

// Tidy findings are printed and pass; blocking ones fail; --strict fails
// on any finding.
TEST(ListTool, CheckFailsOnBlockingFindingsAndWithStrictOnTidyOnes) {
    temp_dir dir;
    write_file(dir / "tidy.txt", "未承諾広告\n未承諾広告\nviagra\nＶＩＡＧＲＡ\nZq\n未 公 開 株\n");
    write_file(dir / "cut.txt", cp932("未承諾広告\n出会い系\n特") + "\x93");
    write_file(dir / "clean.txt", "未承諾広告\n出会い系\n");
    struct row {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out_part;
    } rows[] = {
        {"tidy findings pass", {"check", "tidy.txt"}, 0, "tidy.txt: 6 words, 4 findings, none that keeps the list from use"},
        {"tidy findings fail with --strict", {"check", "--strict", "tidy.txt"}, 1, "tidy.txt:4: same-canonical"},
        {"a cut list fails", {"check", "cut.txt"}, 1, "cut.txt:3: cut-word: "},
        {"a cut list fails with --strict", {"check", "--strict", "cut.txt"}, 1, "1 that keeps the list from use"},
        {"a clean list passes with --strict", {"check", "--strict", "clean.txt"}, 0, "clean.txt: 2 words, no finding"},
    };
    // All rows run in the same folder; out_part is sought as a substring of standard output.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const run_result result = run_list(r.args, dir.path());
        EXPECT_EQ(result.status, r.status) << result.out << result.err;
        EXPECT_NE(result.out.find(r.out_part), std::string::npos) << result.out;
    }
    // A second run of the tidy list checks every finding line, where the table checks only one.
    const run_result tidy = run_list({"check", "tidy.txt"}, dir.path());
    for (const char* line : {"tidy.txt:2: duplicate: \"未承諾広告\"", "tidy.txt:4: same-canonical: \"ＶＩＡＧＲＡ\"",
                             "tidy.txt:5: short-word: \"Zq\"", "tidy.txt:6: space-between: \"未 公 開 株\""})
        EXPECT_NE(tidy.out.find(line), std::string::npos) << line << "\n" << tidy.out;
}

// convert names the encoding of a file that is not UTF-8: a Shift_JIS list
// is used as it is, the others are to be saved as UTF-8.
TEST(ListTool, ConvertNamesAnEncodingThatIsNotUtf8) {
    // The list already in place, used to show that a refused conversion leaves OUT byte for byte
    // unchanged.
    const std::string old_list = cp932("以前のリスト") + "\n";
    struct row {
        const char* name;
        std::string words;
        int status;
        std::string said;  // on standard output for status 0, standard error otherwise
    } rows[] = {
        {"Shift_JIS", cp932("未承諾広告\n出会い系\n"), 0,
         "ngscreen-list: words.txt: this file looks like Shift_JIS (CP932); it is used as it is\n"
         "ngscreen-list: NGWORD.txt: 2 words written in CP932\n"},
        {"EUC-JP", iconv_convert("未承諾広告\n出会い系\n", "UTF-8", "EUC-JP"), 2,
         "ngscreen-list: words.txt: this file looks like EUC-JP; save it as UTF-8"},
        {"UTF-16 with a byte-order mark", iconv_convert("\xEF\xBB\xBF未承諾広告\n", "UTF-8", "UTF-16LE"), 2,
         "ngscreen-list: words.txt: this file looks like UTF-16 (it begins with a byte-order mark); save it as UTF-8"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh folder for each row, so a list written by one row cannot affect the next.
        temp_dir dir;
        write_file(dir / "NGWORD.txt", old_list);
        write_file(dir / "words.txt", r.words);
        const run_result c = run_list({"convert", "words.txt", "NGWORD.txt"}, dir.path());
        EXPECT_EQ(c.status, r.status) << c.out << c.err;
        // Status 0 reports on standard output and refusals on standard error. The row's text is
        // sought in the stream the status selects.
        EXPECT_NE((r.status == 0 ? c.out : c.err).find(r.said), std::string::npos) << c.out << c.err;
        // In every row the encoding is named in place of the generic UTF-8 error.
        EXPECT_EQ(c.err.find("is no UTF-8"), std::string::npos) << c.err;
        // Shift_JIS input is written out as the same CP932 words; any other encoding leaves the
        // old list in place.
        if (r.status == 0)
            EXPECT_EQ(escaped(read_file(dir / "NGWORD.txt")), escaped(cp932("未承諾広告\n出会い系\n")));
        else
            EXPECT_EQ(read_file(dir / "NGWORD.txt"), old_list);
    }
}

TEST(ListTool, Statuses) {
    temp_dir dir;
    write_file(dir / "clean.txt", cp932("未承諾広告") + "\n" + cp932("出会い") + "\n");
    write_file(dir / "words.txt", "未承諾広告\n");
    struct row {
        const char* name;
        std::vector<std::string> args;
        int status;
        // These are substrings. An empty part always matches, since finding an empty string
        // returns 0, so such rows effectively check only the other stream.
        std::string out_part, err_part;
    } rows[] = {
        {"clean list", {"check", "clean.txt"}, 0, "clean.txt: 2 words, no finding", ""},
        {"missing list", {"check", "missing.txt"}, 2, "", "ngscreen-list: cannot read 'missing.txt': No such file"},
        {"folder as list", {"check", "."}, 2, "", "cannot read '.'"},
        {"no command", {}, 2, "", "a command is needed"},
        {"unknown command", {"fix"}, 2, "", "unknown command 'fix'"},
        {"unknown option", {"check", "-x"}, 2, "", "unknown option '-x'"},
        {"unknown mode", {"check", "--mode", "latin1"}, 2, "", "--mode: 'latin1' is not full-mime or iso-2022-jp"},
        {"mode without a value", {"check", "--mode"}, 2, "", "--mode needs a value"},
        {"mode with =", {"check", "--mode=iso-2022-jp", "clean.txt"}, 0, "clean.txt: 2 words, no finding (ISO-2022-JP mode)", ""},
        {"convert with one file", {"convert", "words.txt"}, 2, "", "usage: ngscreen-list convert [--force] IN OUT"},
        {"which without a path", {"which"}, 2, "", "usage: ngscreen-list which PROGRAM-PATH"},
        {"help", {"--help"}, 0, "Usage:  ngscreen-list check [--strict] [--mode MODE] [LIST]", ""},
        {"show numbers the words", {"show", "clean.txt"}, 0, "     1  \"未承諾広告\"\n     2  \"出会い\"\n", ""},
        {"which finds a readable list", {"which", "./ngscreen"}, 0, "state:  readable, 0 words", ""},
        {"which, no list there", {"which", "/nonexistent/ngscreen"}, 1, "cannot be read", ""},
    };
    // An empty NGWORD.txt in the run folder, present before any run, gives the which row its
    // readable list of 0 words.
    write_file(dir / "NGWORD.txt", "");
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const run_result result = run_list(r.args, dir.path());
        // As the rows show, status 2 marks usage and read errors, 1 a problem found or a list that
        // cannot be read through which, and 0 success.
        EXPECT_EQ(result.status, r.status) << result.out << result.err;
        EXPECT_NE(result.out.find(r.out_part), std::string::npos) << result.out;
        EXPECT_NE(result.err.find(r.err_part), std::string::npos) << result.err;
    }
}

// Full-MIME mode, the default: a UTF-8 list shown as written, by its
// lines, empty lines skipped, with the form searched.
TEST(ListTool, ShowGivesAUtf8ListAsWritten) {
    temp_dir dir;
    write_file(dir / "words.txt", "\xEF\xBB\xBF未承諾広告\n\nカジノ\n" + cp932("出会い系") + "\n");
    const run_result r = run_list({"show", "words.txt"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "     1  \"未承諾広告\"\n"
              "     3  \"カジノ\"  full-MIME: \"ｶｼﾞﾉ\"\n"
              "     4  \"出会い系\"\n");
}

TEST(ListTool, ShowMakesInvisibleBytesVisibleAndSaysWhereTheListEnds) {
    temp_dir dir;
    write_file(dir / "NGWORD.txt", "\xEF\xBB\xBF" + cp932("広告") + "\n" + cp932("特売") + "\x81\x40\na\tb\r\n\nlost\n");
    const run_result r = run_list({"show", "--mode", "iso-2022-jp"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "     1  \"広告\"\n"  // a byte-order mark is no part of the word
              "     2  \"特売\\u3000\"  full-MIME: \"特売 \"\n"  // the canonical form, where it differs
              "     3  \"a\\tb\"  full-MIME: \"ab\"\n"
              "-- line 4: the list ends early at line 4: the 1 word below it is not used (the ISO-2022-JP mode "
              "stops at the first empty line; full-MIME mode skips empty lines); remove the empty line\n");
}

// The list convert writes is the list the filter uses: a Japanese word typed
// in UTF-8 rejects the sample message that holds it.
TEST(ListTool, ConvertedListIsUsedByTheFilter) {
    temp_dir dir;
    // A copy of the filter in the temporary folder, so it is paired with the NGWORD.txt written
    // beside it; owner_all gives it the execute bit.
    fs::copy_file(filter_binary(), dir / "ngscreen");
    fs::permissions(dir / "ngscreen", fs::perms::owner_all);
    // A byte-order mark, CRLF line ends and an empty CRLF line. Convert drops all three, giving 2
    // words and 1 empty line dropped.
    write_file(dir / "words.txt", "\xEF\xBB\xBF" "nothing-here\r\n\r\n未承諾広告\r\n");
    const run_result c = run_list({"convert", "words.txt", "NGWORD.txt"}, dir.path());
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, "ngscreen-list: NGWORD.txt: 2 words written in CP932 (1 empty line dropped)\n");
    EXPECT_EQ(escaped(read_file(dir / "NGWORD.txt")), escaped("nothing-here\n" + cp932("未承諾広告") + "\n"));
    const fs::path message = source_dir() / "examples" / "ng-word-japanese.eml";
    // The copy is run by its full path, so its list is the one in the same folder.
    const run_result screened = run_program((dir / "ngscreen").string(), {(dir / "ngscreen").string(), message.string()}, dir.path());
    EXPECT_EQ(screened.status, 0) << "the converted word rejects the message";
    // which on the copied filter finds the converted list readable and returns 0.
    EXPECT_EQ(run_list({"which", (dir / "ngscreen").string()}, dir.path()).status, 0);
    // Only the three expected files remain, so convert leaves no temporary file in the folder.
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"NGWORD.txt", "ngscreen", "words.txt"}));
}

TEST(ListTool, ConvertRefusingAWordLeavesOutAsItWas) {
    temp_dir dir;
    const std::string old_list = cp932("以前のリスト") + "\n";
    write_file(dir / "NGWORD.txt", old_list);
    write_file(dir / "words.txt", "未承諾広告\n絵文字😀\n");
    const run_result r = run_list({"convert", "words.txt", "NGWORD.txt"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The error names IN's line number and states that OUT was not touched.
    EXPECT_EQ(r.err, "ngscreen-list: words.txt:2: U+1F600 \"😀\" has no CP932 code; 'NGWORD.txt' left as it was\n");
    EXPECT_EQ(read_file(dir / "NGWORD.txt"), old_list);
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"NGWORD.txt", "words.txt"})) << "no file left beside it";

    // An OUT that cannot be written (its folder is missing) leaves nothing.
    const run_result missing = run_list({"convert", "words.txt", "no-such-folder/NGWORD.txt"}, dir.path());
    // This status alone does not prove a write failure: words.txt still holds the emoji, so
    // conversion stops first.
    EXPECT_EQ(missing.status, 2);
    // A list that converts cleanly, so the next run can fail only when writing OUT.
    write_file(dir / "ok.txt", "ok\n");
    const run_result cannot = run_list({"convert", "ok.txt", "no-such-folder/NGWORD.txt"}, dir.path());
    EXPECT_EQ(cannot.status, 2);
    EXPECT_NE(cannot.err.find("cannot write 'no-such-folder/NGWORD.txt'"), std::string::npos) << cannot.err;
}

TEST(ListTool, ConvertKeepsThePermissionsOfTheListItReplaces) {
    temp_dir dir;
    write_file(dir / "NGWORD.txt", "old\n");
    // A mode with group read set, to check that the replacement keeps it rather than taking a new
    // file's mode.
    fs::permissions(dir / "NGWORD.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    write_file(dir / "words.txt", "new\n");
    // The replacement is ASCII, so its CP932 form is the same bytes as the input.
    ASSERT_EQ(run_list({"convert", "words.txt", "NGWORD.txt"}, dir.path()).status, 0);
    EXPECT_EQ(read_file(dir / "NGWORD.txt"), "new\n");
    EXPECT_EQ(fs::status(dir / "NGWORD.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace ngscreen::testing

namespace ngscreen::testing {
namespace {

// convert runs the list check on the new list before it replaces OUT: a list
// that would match every message or miss words of its own leaves OUT as it
// was (status 2, the findings on standard error, by IN's lines), unless
// --force is given.
TEST(ListTool, ConvertRefusesAListThatWouldMatchEveryMessageOrNeverMatch) {
    // Each row is a list that convert refuses unless forced. The finding is expected on standard
    // error, numbered by the lines of words.txt.
    struct row {
        const char* name;
        std::string words;  // UTF-8, as the administrator types them
        std::string finding;
    } rows[] = {
        {"a line of one space", "未承諾広告\n \nviagra\n", "words.txt:2: only-space: \" \""},
        {"a field name", "未承諾広告\n\nTo\n", "words.txt:3: header-word: \"To\""},
        {"an ideographic space", "\u3000\n", "words.txt:1: only-space: \"\\u3000\""},
        {"an empty file", "", "words.txt:1: empty: \"\""},
        {"only empty lines", "\n\r\n\n", "words.txt:1: empty: \"\""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        temp_dir dir;
        const std::string old_list = cp932("以前のリスト") + "\n";
        write_file(dir / "NGWORD.txt", old_list);
        write_file(dir / "words.txt", r.words);
        const run_result refused = run_list({"convert", "words.txt", "NGWORD.txt"}, dir.path());
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find(r.finding), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("ngscreen-list: 'NGWORD.txt' left as it was"), std::string::npos) << refused.err;
        // The refusal names the option that overrides it.
        EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
        EXPECT_EQ(read_file(dir / "NGWORD.txt"), old_list);
        // The refused run leaves no temporary file beside OUT.
        EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"NGWORD.txt", "words.txt"}));

        // Same folder and same input, now forced: the new list replaces the old one despite its
        // blocking finding.
        const run_result forced = run_list({"convert", "--force", "words.txt", "NGWORD.txt"}, dir.path());
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_NE(read_file(dir / "NGWORD.txt"), old_list) << "--force writes the list anyway";
    }
    // Findings that leave the rest of the list working do not stop it.
    temp_dir dir;
    write_file(dir / "words.txt", "未承諾広告\n未承諾広告\nZq\n\nviagra\nＶＩＡＧＲＡ\n未 公 開 株\n");
    const run_result written = run_list({"convert", "words.txt", "NGWORD.txt"}, dir.path());
    // Status 0 with the findings printed on standard output, since none of them blocks use.
    EXPECT_EQ(written.status, 0) << written.err;
    // Every finding, told by the lines of the file the administrator edits.
    for (const char* line : {"words.txt:2: duplicate", "words.txt:3: short-word", "words.txt:6: same-canonical",
                             "words.txt:7: space-between"})
        EXPECT_NE(written.out.find(line), std::string::npos) << line << "\n" << written.out;
}

// An OUT that is a symbolic link (a list kept under /etc, linked beside the
// filter) is written through: the file it points to gets the new words with
// its owner and mode, and the link stays a link.
TEST(ListTool, ConvertWritesThroughASymbolicLink) {
    temp_dir dir;
    fs::create_directory(dir / "etc");
    write_file(dir / "etc" / "NGWORD.txt", "old\n");
    // A group-readable mode on the target, which must survive the write through the link.
    fs::permissions(dir / "etc" / "NGWORD.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Giving a file to another owner needs root, so the ownership part runs only then.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown((dir / "etc" / "NGWORD.txt").c_str(), 65534, 65534), 0);
    }
    fs::create_directory(dir / "bin");
    // A relative link target, resolved from bin, that points at etc/NGWORD.txt.
    fs::create_symlink("../etc/NGWORD.txt", dir / "bin" / "NGWORD.txt");
    write_file(dir / "words.txt", "未承諾広告\n");

    // OUT is named by the link's path, not by the target's.
    const run_result r = run_list({"convert", "words.txt", "bin/NGWORD.txt"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "bin" / "NGWORD.txt"))) << "the link was replaced";
    // The link still holds the same relative target.
    EXPECT_EQ(fs::read_symlink(dir / "bin" / "NGWORD.txt"), fs::path("../etc/NGWORD.txt"));
    // The new CP932 content lands in the file the link points to.
    EXPECT_EQ(escaped(read_file(dir / "etc" / "NGWORD.txt")), escaped(cp932("未承諾広告") + "\n"));
    EXPECT_EQ(fs::status(dir / "etc" / "NGWORD.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    if (root) {
        struct stat st;
        ASSERT_EQ(stat((dir / "etc" / "NGWORD.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << "the owner is kept";
        EXPECT_EQ(st.st_gid, 65534u) << "the group is kept";
    }
    // No temporary file is left in the target's folder, and no second file appears in the link's
    // folder.
    EXPECT_EQ(files_in(dir / "etc"), (std::vector<std::string>{"NGWORD.txt"})) << "no file left beside it";
    EXPECT_EQ(files_in(dir / "bin"), (std::vector<std::string>{"NGWORD.txt"}));
}

}  // namespace
}  // namespace ngscreen::testing
