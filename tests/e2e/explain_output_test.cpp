// End-to-end tests of what ngscreen-explain prints, run on the real binary:
// the one-message report of each sample (also the session the manual
// shows), the example inside --help run for real, the tsv and json lines,
// string escaping in them, bytes that do not convert shown in hex, --tree
// against the core's trace, usage errors, and where the list is found.
#include <gtest/gtest.h>

#include "e2e/explain_support.h"
#include "screen/screen.h"

#ifdef NGSCREEN_EXPLAIN_BINARY

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::run_explain;

const std::string sample_list = "examples/NGWORD.txt";

// The reports of the three samples, run from the source folder.
TEST(ExplainOutput, ReportOfEachSample) {
    const struct {
        const char* message;
        const char* report;
    } rows[] = {
        {"examples/ng-word-japanese.eml",
         "examples/ng-word-japanese.eml: reject\n"
         "  reason:    NG word on line 1 of the list\n"
         "  word:      \"未承諾広告\" (96 A2 8F B3 91 F8 8D 4C 8D 90)\n"
         "  found at:  byte 54 of the 358-byte screening text\n"
         "  in:        the Subject field of the message's header\n"
         "  context:   Subject: 未承諾広告※ 今だけの特別なご案内\n"
         "                      ^^^^^^^^^^\n"
         "  parts:     message  text/plain  charset: ISO-2022-JP  encoding: 7bit\n"
         "  text:      358 bytes of screening text searched\n"
         "  list:      examples/NGWORD.txt (3 words)\n"
         "  mode:      iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)\n"},
        {"examples/clean-japanese.eml",
         "examples/clean-japanese.eml: accept\n"
         "  reason:    no NG word, Japanese text converted\n"
         "  parts:     message  text/plain  charset: ISO-2022-JP  encoding: 7bit\n"
         "  text:      337 bytes of screening text searched\n"
         "  list:      examples/NGWORD.txt (3 words)\n"
         "  mode:      iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)\n"},
        {"examples/english.eml",
         "examples/english.eml: reject\n"
         "  reason:    no NG word, and no ISO-2022-JP text was converted\n"
         "  parts:     message  text/plain  charset: us-ascii  encoding: -\n"
         "  text:      221 bytes of screening text searched\n"
         "  list:      examples/NGWORD.txt (3 words)\n"
         "  mode:      iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        const testing::run_result out = run_explain({"--list", sample_list, r.message}, testing::source_dir());
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(out.out, r.report);
    }
}

// The report names the mode it screened in, so that a dry run over today's
// mail says whether UTF-8 mail was read at all.
TEST(ExplainOutput, ReportsNameTheMode) {
    const struct {
        std::vector<std::string> args;
        const char* line;
    } rows[] = {
        {{"examples/english.eml"}, "\n  mode:      iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)\n"},
        {{"--full-mime", "examples/english.eml"}, "\n  mode:      full-MIME (every charset converted to CP932)\n"},
        {{"--full-mime", "examples/english.eml", "examples/clean-japanese.eml"},
         "\nmode: full-MIME (every charset converted to CP932)\n"},
        {{"--format", "json", "examples/english.eml", "examples/clean-japanese.eml"}, ",\"mode\":\"iso-2022-jp\","},
        {{"--format", "json", "--full-mime", "examples/english.eml", "examples/clean-japanese.eml"},
         ",\"mode\":\"full-mime\","},
        // --mode names either mode; --full-mime is its shorthand.
        {{"--mode", "full-mime", "examples/english.eml"}, "\n  mode:      full-MIME (every charset converted to CP932)\n"},
        {{"--mode=iso-2022-jp", "examples/english.eml"}, "\n  mode:      iso-2022-jp (ISO-2022-JP text only"},
        {{"--full-mime", "--mode", "iso-2022-jp", "--format", "json", "examples/english.eml", "examples/ng-word-japanese.eml"},
         ",\"mode\":\"iso-2022-jp\","},
    };
    for (const auto& r : rows) {
        std::vector<std::string> args{"--list", sample_list};
        args.insert(args.end(), r.args.begin(), r.args.end());
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const testing::run_result out = run_explain(args, testing::source_dir());
        EXPECT_EQ(out.status, 0) << out.err;
        EXPECT_NE(out.out.find(r.line), std::string::npos) << out.out;
    }
}

TEST(ExplainOutput, HelpShapeAndItsExampleIsARealRun) {
    const testing::run_result help = run_explain({"--help"}, testing::source_dir());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    const std::string& h = help.out;
    EXPECT_EQ(h.rfind("ngscreen-explain ", 0), 0u) << h;
    std::size_t at = 0;
    for (const char* section : {"Usage:", "Example:", "Options:", "Exit status:"}) {
        const std::size_t next = h.find(section, at);
        ASSERT_NE(next, std::string::npos) << section << " missing or out of order";
        at = next;
    }
    // The example: "    $ ngscreen-explain ARGS" then its output, indented, up to an empty line.
    const std::string prompt = "    $ ngscreen-explain ";
    const std::size_t p = h.find(prompt);
    ASSERT_NE(p, std::string::npos);
    const std::size_t args_end = h.find('\n', p);
    const std::vector<std::string> args = testing::split(h.substr(p + prompt.size(), args_end - p - prompt.size()), ' ');
    std::string shown;
    for (std::size_t q = args_end + 1; q < h.size() && h[q] != '\n';) {
        const std::size_t e = h.find('\n', q);
        EXPECT_EQ(h.substr(q, 4), "    ");
        shown += h.substr(q + 4, e - q - 4) + "\n";
        q = e + 1;
    }
    const testing::run_result real = run_explain(args, testing::source_dir());
    EXPECT_EQ(real.status, 0);
    EXPECT_EQ(real.out, shown);

    const testing::run_result version = run_explain({"--version"}, testing::source_dir());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(h.rfind(version.out, 0), 0u) << version.out;
    EXPECT_NE(version.out.find("\npaths: "), std::string::npos) << version.out;
}

TEST(ExplainOutput, TsvAndJsonLines) {
    const std::vector<std::string> messages = {"examples/clean-japanese.eml", "examples/english.eml",
                                               "examples/ng-word-japanese.eml"};
    const struct {
        const char* format;
        const char* out;
    } rows[] = {
        {"tsv",
         "source\tverdict\treason\tword_line\tword\tword_hex\toffset\tlikely_false_match\ttext_bytes\terror\tsubject\n"
         "examples/clean-japanese.eml\taccept\tjapanese\t\t\t\t\t\t337\t\t来週の会議について\n"
         "examples/english.eml\treject\tno-japanese\t\t\t\t\t\t221\t\tLunch on Friday\n"
         "examples/ng-word-japanese.eml\treject\tng-word\t1\t未承諾広告\t96A28FB391F88D4C8D90\t54\t0\t358\t\t"
         "未承諾広告※ 今だけの特別なご案内\n"},
        {"json",
         R"({"type":"message","path":"examples/clean-japanese.eml","verdict":"accept","reason":"japanese","text_bytes":337,"subject":"来週の会議について"}
{"type":"message","path":"examples/english.eml","verdict":"reject","reason":"no-japanese","text_bytes":221,"subject":"Lunch on Friday"}
{"type":"message","path":"examples/ng-word-japanese.eml","verdict":"reject","reason":"ng-word","word_line":1,"word":"未承諾広告","word_hex":"96A28FB391F88D4C8D90","offset":54,"likely_false_match":false,"text_bytes":358,"subject":"未承諾広告※ 今だけの特別なご案内"}
{"type":"summary","messages":3,"accepted":1,"rejected":2,"unreadable":0,"by_reason":{"ng-word":1,"japanese":1,"no-japanese":1,"unreadable":0},"likely_false_matches":0,"list":"examples/NGWORD.txt","list_words":3,"mode":"iso-2022-jp","top_words":[{"word_line":1,"word":"未承諾広告","word_hex":"96A28FB391F88D4C8D90","messages":1}],"never_matched":[{"word_line":2,"word":"出会い系","word_hex":"8F6F89EF82A28C6E"},{"word_line":3,"word":"viagra","word_hex":"766961677261"}]}
)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.format);
        std::vector<std::string> args{"--list", sample_list, "--format", r.format};
        args.insert(args.end(), messages.begin(), messages.end());
        const testing::run_result out = run_explain(args, testing::source_dir());
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(out.out, r.out);
    }
}

// A file name holding a tab, a quote, a backslash and a byte that is not
// UTF-8 must not break a tsv row or a json string; a word with a tab and a
// byte that does not convert keeps its exact bytes in word_hex.
TEST(ExplainOutput, ScriptFormsEscapeNamesAndWords) {
    testing::temp_dir dir;
    const std::string name = std::string("a\tb\"c\\d\xFF") + ".eml";
    testing::write_file(dir / name, "Subject: x\n\nsay a\tb\x85 now\n");
    testing::write_file(dir / "list.txt", "a\tb\x85\n");
    const std::string list = (dir / "list.txt").string();

    const testing::run_result tsv = run_explain({"--list", list, "--format", "tsv", name}, dir.path());
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const auto rows = testing::tsv_rows(tsv.out);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), std::size_t(testing::tsv_columns)) << testing::escaped(tsv.out);
    EXPECT_EQ(rows[0][testing::col_source], "a\\tb\"c\\\\d\xFF.eml");
    EXPECT_EQ(rows[0][testing::col_word], "a<09>b<85>");
    EXPECT_EQ(rows[0][testing::col_word_hex], "610962" "85");

    const testing::run_result json = run_explain({"--list", list, "--format", "json", name}, dir.path());
    ASSERT_EQ(json.status, 0) << json.err;
    const std::string first_line = json.out.substr(0, json.out.find('\n'));
    EXPECT_NE(first_line.find(R"("path":"a\tb\"c\\d\u00ff.eml")"), std::string::npos) << first_line;
    EXPECT_NE(first_line.find(R"("word":"a<09>b<85>","word_hex":"61096285")"), std::string::npos) << first_line;
}

// Bytes of the screening text that are no character are shown in hex, in
// place, and the marks under the word still stand under it.
TEST(ExplainOutput, ContextShowsBytesThatDoNotConvertInHex) {
    testing::temp_dir dir;
    testing::write_file(dir / "raw.eml", "Subject: \x85\x40 and \xFF then viagra now\n\nbody\n");
    testing::write_file(dir / "list.txt", "viagra\n");
    const testing::run_result r = run_explain({"--list", "list.txt", "raw.eml"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string context = "  context:   Subject: <85><40> and <FF> then viagra now\n";
    const std::size_t at = r.out.find(context);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::size_t marks_at = at + context.size();
    const std::string marks = r.out.substr(marks_at, r.out.find('\n', marks_at) - marks_at);
    EXPECT_EQ(marks, std::string(context.find("viagra"), ' ') + "^^^^^^");
}

// One line per part of the core's own trace, indented by depth, with the
// content type, flags, stages and the bytes each part appended: the header
// 64, the plain part 9 ("本文です" and its line feed), the HTML part 5
// ("hello"), the GIF part its 25 header bytes; containers their sum.
TEST(ExplainOutput, TreeFollowsTheCoresTrace) {
    testing::temp_dir dir;
    const std::string message =
        "Subject: parts\nContent-Type: multipart/mixed; boundary=\"outer\"\n\n"
        "--outer\nContent-Type: multipart/alternative; boundary=\"inner\"\n\n"
        "--inner\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" + testing::to_jis("本文です") + "\n"
        "--inner\nContent-Type: text/html\nContent-Transfer-Encoding: base64\n\n" +
        testing::base64_encode("<p>hello</p>") + "\n--inner--\n"
        "--outer\nContent-Type: image/gif\n\nGIF89a\n--outer--\n";
    testing::write_file(dir / "parts.eml", message);
    testing::write_file(dir / "list.txt", "zzz\n");
    const testing::run_result r = run_explain({"--list", "list.txt", "--tree", "parts.eml"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "0 Content-Type: multipart/mixed; boundary=\"outer\"  flags: is_multipart,has_boundary  stages: header  "
              "appended: 103\n"
              "  1 Content-Type: multipart/alternative; boundary=\"inner\"  flags: is_multipart,has_boundary  stages: "
              "none  appended: 14\n"
              "    2 Content-Type: text/plain; charset=ISO-2022-JP  flags: is_text,is_jis  stages: convert,body  "
              "appended: 9\n"
              "    2 Content-Type: text/html  flags: is_text,is_html,is_base64  stages: base64,strip-tags,body  "
              "appended: 5\n"
              "  1 Content-Type: image/gif  flags: none (type not walked)  stages: header  appended: 25\n");

    // The same tree, part for part, as the core traces it.
    std::vector<byte> bytes = testing::to_bytes(message);
    const screen_result core = screen_message(bytes, load_ng_list(testing::to_bytes("zzz\n")), screen_options{.want_tree = true});
    std::vector<std::string> lines = testing::split(r.out, '\n');
    lines.pop_back();
    ASSERT_EQ(lines.size(), core.tree.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const part_trace& t = core.tree[i];
        EXPECT_EQ(lines[i].rfind(std::string(2 * t.depth, ' ') + std::to_string(t.depth) + " ", 0), 0u) << lines[i];
        EXPECT_TRUE(lines[i].ends_with("appended: " + std::to_string(t.appended))) << lines[i];
    }
}

// A report keeps the first 10,000 parts of a message: a message of 10,050
// sub-parts (and its top part) is screened whole, the word in its last
// part found, and the report and --tree say how many parts were not kept.
TEST(ExplainOutput, ReportKeepsTheFirstPartsOfAHugeMessage) {
    testing::temp_dir dir;
    std::string message = "Subject: many\nContent-Type: multipart/mixed; boundary=b\n\n";
    for (int i = 0; i < 10049; ++i) message += "--b\nContent-Type: text/plain\n\nx\n";
    message += "--b\nContent-Type: text/plain\n\nviagra\n--b--\n";
    testing::write_file(dir / "many.eml", message);
    testing::write_file(dir / "list.txt", "viagra\n");
    const testing::run_result r = run_explain({"--list", "list.txt", "many.eml"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("viagra"), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("and 51 parts after those, screened but not kept for the report"), std::string::npos)
        << r.out.substr(0, 4000);
    const testing::run_result tree = run_explain({"--list", "list.txt", "--tree", "many.eml"}, dir.path());
    const std::vector<std::string> lines = testing::split(tree.out, '\n');
    ASSERT_EQ(lines.size(), 10002u);  // 10,000 parts, the note, and the empty piece after the last line feed
    EXPECT_EQ(lines[10000], "and 51 parts after those, screened but not kept for the report");

    std::vector<byte> bytes = testing::to_bytes(message);
    const screen_result core =
        screen_message(bytes, load_ng_list(testing::to_bytes("viagra\n")), screen_options{.want_tree = true});
    EXPECT_EQ(core.tree.size(), 10000u);
    EXPECT_EQ(core.tree_left_out, 51u);
    EXPECT_EQ(core.verdict, verdict_kind::reject);
}

// Misuse: status 2, one line naming the problem, then the pointer to --help,
// on standard error; nothing on standard output.
TEST(ExplainOutput, UsageErrors) {
    testing::temp_dir dir;
    fs::create_directories(dir / "folder");
    testing::write_file(dir / "m.eml", "Subject: x\n\nbody\n");
    testing::write_file(dir / "NGWORD.txt", "zzz\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* first_line;
    } rows[] = {
        {"no path", {}, "no message given"},
        {"unknown option", {"--bogus", "m.eml"}, "unknown option '--bogus'"},
        {"jobs zero", {"--jobs", "0", "m.eml"}, "--jobs takes a whole number from 1 to 1024, not '0'"},
        {"jobs not a number", {"--jobs=two", "m.eml"}, "--jobs takes a whole number from 1 to 1024, not 'two'"},
        {"jobs missing", {"m.eml", "--jobs"}, "option '--jobs' needs a value"},
        {"unknown format", {"--format", "xml", "m.eml"}, "--format takes plain, tsv or json, not 'xml'"},
        {"value on a flag", {"--text=yes", "m.eml"}, "option '--text' takes no value"},
        {"text and tree", {"--text", "--tree", "m.eml"}, "--text and --tree cannot be given together"},
        {"text of two", {"--text", "m.eml", "m.eml"}, "--text shows one message: give one PATH, not 2"},
        {"tree of an mbox", {"--tree", "--mbox", "m.eml"}, "--tree shows one message file, not an mbox"},
        {"text as json", {"--text", "--format", "json", "m.eml"}, "--text cannot be given with --format"},
        {"text of a folder", {"--text", "folder"}, "--text shows one message file; 'folder' is a folder"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> args{"--list", "NGWORD.txt"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const testing::run_result out = run_explain(args, dir.path());
        EXPECT_EQ(out.status, 2);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, std::string("ngscreen-explain: ") + r.first_line +
                               "\nUse 'ngscreen-explain --help' for the options.\n");
    }
}

// Without --list the list is NGWORD.txt in the folder of the program's own
// path as invoked, else in the current folder, as for the filter; a list
// that cannot be read ends the run with status 2 and says why.
TEST(ExplainOutput, WhereTheListIsFound) {
    testing::temp_dir dir;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "work");
    const fs::path program = dir / "bin" / "ngscreen-explain";
    fs::copy_file(testing::explain_binary(), program);
    testing::write_file(dir / "bin" / "NGWORD.txt", "bin word\n");
    testing::write_file(dir / "work" / "NGWORD.txt", "cwd word\n");
    testing::write_file(dir / "work" / "m.eml", "Subject: the bin word and the cwd word\n\nbody\n");
    const struct {
        const char* name;
        std::string argv0;
        fs::path cwd;
        std::string expected;  // the list line of the report
    } rows[] = {
        {"program folder", program.string(), dir / "work", "  list:      " + (dir / "bin" / "NGWORD.txt").string()},
        {"relative program folder", "../bin/ngscreen-explain", dir / "work", "  list:      ../bin/NGWORD.txt"},
        {"bare name: current folder", "ngscreen-explain", dir / "work", "  list:      NGWORD.txt"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const testing::run_result out = testing::run_program(program.string(), {r.argv0, "m.eml"}, r.cwd);
        EXPECT_EQ(out.status, 0) << out.err;
        EXPECT_NE(out.out.find(r.expected + " (1 word)\n"), std::string::npos) << out.out;
    }

    const testing::run_result missing = testing::run_program(program.string(), {"ngscreen-explain", "m.eml"}, dir.path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "ngscreen-explain: cannot read 'NGWORD.txt': No such file or directory\n");

    const testing::run_result folder = run_explain({"--list", (dir / "bin").string(), "m.eml"}, dir / "work");
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "ngscreen-explain: cannot read '" + (dir / "bin").string() + "': Is a directory\n");
}

// Output that cannot be written (here a full device) is no success: status
// 2 and one line saying so, in every form.
TEST(ExplainOutput, OutputThatCannotBeWritten) {
    const struct {
        const char* name;
        const char* args;
    } rows[] = {
        {"help", "--help"},
        {"report", "--list examples/NGWORD.txt examples/english.eml"},
        {"text", "--list examples/NGWORD.txt --text examples/english.eml"},
        {"batch", "--list examples/NGWORD.txt --format json examples/english.eml examples/clean-japanese.eml"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string command = "'" + testing::explain_binary().string() + "' " + r.args + " > /dev/full";
        const testing::run_result out = testing::run_program("/bin/sh", {"sh", "-c", command}, testing::source_dir());
        EXPECT_EQ(out.status, 2);
        EXPECT_EQ(out.err, "ngscreen-explain: cannot write the output\n");
    }
}

}  // namespace
}  // namespace ngscreen

#endif
