// options_test.cpp — tools/milter/options: the values each option takes,
// and the usage errors that stop the milter before it starts.
#include "milter/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace ngscreen::milter {
namespace {

// Checks parse_options by handing it argument lists with a program name put in front, then reading
// either a milter_options or a usage_error out of the returned variant. Each test asserts which
// alternative it holds before reading fields, because std::get on the other alternative throws.
// Table-driven tests label each row with SCOPED_TRACE, so a failing row names its arguments.
// Between them the tests cover the defaults, the screen mode and its last-given-wins order, socket
// ownership, value parsing with size suffixes, --on-too-deep with its reply, and inputs that must
// be refused.
std::variant<milter_options, usage_error> parse(std::vector<const char*> args) {
    // The vector is taken by value, so adding argv[0] here leaves the caller's row untouched, and
    // parse_options sees the list the way a real command line gives it.
    args.insert(args.begin(), "ngscreen-milter");
    return parse_options(static_cast<int>(args.size()), args.data());
}

TEST(MilterOptions, Defaults) {
    // An empty list leaves only the program name, so every field read below is its default.
    const auto r = parse({});
    ASSERT_TRUE(std::holds_alternative<milter_options>(r));
    const milter_options& o = std::get<milter_options>(r);
    EXPECT_EQ(o.on_ng_word, action::reject);
    EXPECT_EQ(o.on_no_japanese, action::tag);
    EXPECT_EQ(o.on_too_large, action::tag) << "mail past --max-size is marked unscreened, not passed as screened";
    EXPECT_EQ(o.timeout_seconds, 330) << "past Postfix's own 300-second waits, far below libmilter's 7210";
    EXPECT_FALSE(o.max_connections.has_value()) << "the cap comes from the descriptor limit";
    EXPECT_EQ(o.on_too_deep, action::reject) << "the filter itself rejects a message too deep to screen";
    EXPECT_EQ(o.max_size, 10240000u);
    EXPECT_FALSE(o.list_path.has_value());
    EXPECT_FALSE(o.screen_authenticated);
    EXPECT_EQ(o.mode, screen_mode::full_mime) << "today's mail is screened unless --mode iso-2022-jp is given";
    EXPECT_FALSE(o.socket_group.has_value());
    EXPECT_FALSE(o.socket_mode.has_value());
}

// Full-MIME mode is the default; --mode iso-2022-jp chooses the plain
// filter's, and --full-mime stays the shorthand of --mode full-mime.
TEST(MilterOptions, Mode) {
    // Each row pairs an argument list with the mode it must produce; the order inside a list
    // matters for the last two rows.
    const struct {
        std::vector<const char*> args;
        screen_mode mode;
    } rows[] = {
        {{}, screen_mode::full_mime},
        {{"--full-mime"}, screen_mode::full_mime},
        {{"--mode", "iso-2022-jp"}, screen_mode::iso_2022_jp},
        {{"--mode=iso-2022-jp"}, screen_mode::iso_2022_jp},
        {{"--mode=full-mime"}, screen_mode::full_mime},
        {{"--full-mime", "--mode", "iso-2022-jp"}, screen_mode::iso_2022_jp},  // the last one given counts
        {{"--mode", "iso-2022-jp", "--full-mime"}, screen_mode::full_mime},
    };
    for (const auto& r : rows) {
        // Only the first argument labels a row, so "--full-mime" and "--mode" each label two rows,
        // and a failure may need the full list to tell them apart.
        SCOPED_TRACE(r.args.empty() ? "none" : r.args[0]);
        const auto parsed = parse(r.args);
        ASSERT_TRUE(std::holds_alternative<milter_options>(parsed));
        EXPECT_EQ(std::get<milter_options>(parsed).mode, r.mode);
    }
    // Mode words are matched exactly, so upper case, missing hyphens and an empty value are all
    // usage errors.
    for (const char* bad : {"iso2022jp", "ISO-2022-JP", "", "fullmime"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(std::holds_alternative<usage_error>(parse({"--mode", bad})));
    }
}

TEST(MilterOptions, SocketGroupAndMode) {
    // The socket is a unix: path, which gives the group and the mode a file to apply to; an inet
    // socket with a mode is refused in UsageErrors.
    const auto r = parse({"--socket", "unix:/var/spool/postfix/ngscreen/milter.sock", "--socket-group", "postfix",
                          "--socket-mode=0660"});
    // The streamed message is built only when the assertion fails, so the std::get there always
    // reads the usage_error.
    ASSERT_TRUE(std::holds_alternative<milter_options>(r)) << std::get<usage_error>(r).message;
    EXPECT_EQ(std::get<milter_options>(r).socket_group, "postfix");
    EXPECT_EQ(std::get<milter_options>(r).socket_mode, mode_t{0660});
    // A local: socket takes a mode too, and "660" with no leading zero still reads as octal,
    // giving 0660.
    const auto local = parse({"--socket=local:/run/m.sock", "--socket-mode", "660"});
    ASSERT_TRUE(std::holds_alternative<milter_options>(local));
    EXPECT_EQ(std::get<milter_options>(local).socket_mode, mode_t{0660});
}

TEST(MilterOptions, Values) {
    // The options mix the "--opt value" and "--opt=value" spellings, so both forms are checked in
    // one run.
    const auto r = parse({"--socket=unix:/run/m.sock", "--list", "/etc/NGWORD.txt", "--on-ng-word", "quarantine",
                          "--on-no-japanese=accept", "--on-too-large", "tempfail", "--max-size", "2M",
                          "--skip-network", "10.0.0.0/8", "--skip-network=2001:db8::/32", "--ng-word-reply",
                          "No thanks", "--tag-header", "X-Junk", "--syslog", "--screen-authenticated", "--full-mime"});
    ASSERT_TRUE(std::holds_alternative<milter_options>(r)) << std::get<usage_error>(r).message;
    const milter_options& o = std::get<milter_options>(r);
    EXPECT_EQ(o.socket, "unix:/run/m.sock");
    EXPECT_EQ(o.list_path, "/etc/NGWORD.txt");
    EXPECT_EQ(o.on_ng_word, action::quarantine);
    EXPECT_EQ(o.on_no_japanese, action::accept);
    EXPECT_EQ(o.on_too_large, action::tempfail);
    // "2M" is read as 2 << 20 = 2097152 bytes, a binary multiple.
    EXPECT_EQ(o.max_size, 2u << 20);
    // Repeated --skip-network options add up instead of replacing each other; here one IPv4
    // network and one IPv6 network.
    EXPECT_EQ(o.skip_networks.size(), 2u);
    EXPECT_EQ(o.ng_word_reply, "No thanks");
    EXPECT_EQ(o.tag_header, "X-Junk");
    EXPECT_TRUE(o.syslog);
    EXPECT_TRUE(o.screen_authenticated);
    EXPECT_EQ(o.mode, screen_mode::full_mime);
    // Stats options were not given in this run, so their defaults are checked here.
    EXPECT_FALSE(o.stats_file.has_value());
    EXPECT_EQ(o.stats_interval, 60);
    // A separate run, so the limits are read without the other options beside them.
    const auto limits = parse({"--max-connections", "500", "--timeout=60"});
    ASSERT_TRUE(std::holds_alternative<milter_options>(limits)) << std::get<usage_error>(limits).message;
    EXPECT_EQ(std::get<milter_options>(limits).max_connections, std::size_t{500});
    EXPECT_EQ(std::get<milter_options>(limits).timeout_seconds, 60);
    const auto stats = parse({"--stats-file", "/var/lib/node/ngscreen.prom", "--stats-interval=15"});
    ASSERT_TRUE(std::holds_alternative<milter_options>(stats)) << std::get<usage_error>(stats).message;
    EXPECT_EQ(std::get<milter_options>(stats).stats_file, "/var/lib/node/ngscreen.prom");
    EXPECT_EQ(std::get<milter_options>(stats).stats_interval, 15);
}

// --on-too-deep takes the same action words as the other --on- options, in
// either spelling, and sets only its own reason's action; its reply text
// is checked like the others.
TEST(MilterOptions, OnTooDeep) {
    // Each row gives one spelling of --on-too-deep and the action it must set; every action word
    // appears once.
    const struct {
        std::vector<const char*> args;
        action want;
    } rows[] = {
        {{"--on-too-deep", "reject"}, action::reject},
        {{"--on-too-deep", "tempfail"}, action::tempfail},
        {{"--on-too-deep=quarantine"}, action::quarantine},
        {{"--on-too-deep=tag"}, action::tag},
        {{"--on-too-deep", "accept"}, action::accept},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args[0]);
        const auto parsed = parse(r.args);
        ASSERT_TRUE(std::holds_alternative<milter_options>(parsed)) << std::get<usage_error>(parsed).message;
        const milter_options& o = std::get<milter_options>(parsed);
        EXPECT_EQ(o.on_too_deep, r.want);
        // The other three reasons keep the defaults that the Defaults test checks, which shows
        // --on-too-deep touches only its own reason.
        EXPECT_EQ(o.on_ng_word, action::reject);
        EXPECT_EQ(o.on_no_japanese, action::tag);
        EXPECT_EQ(o.on_too_large, action::tag);
    }
    const auto reply = parse({"--on-too-deep", "tempfail", "--too-deep-reply", "Nested too deep, try later"});
    ASSERT_TRUE(std::holds_alternative<milter_options>(reply)) << std::get<usage_error>(reply).message;
    EXPECT_EQ(std::get<milter_options>(reply).too_deep_reply, "Nested too deep, try later");
    // A default-constructed milter_options supplies the expected value, showing that setting one
    // reply leaves another at its default.
    EXPECT_EQ(std::get<milter_options>(reply).ng_word_reply, milter_options{}.ng_word_reply);

    // Refused here: an unknown action word, a missing value, an empty value after "=", a reply
    // spread over two lines, and an empty reply.
    const std::vector<std::vector<const char*>> bad = {
        {"--on-too-deep", "drop"},
        {"--on-too-deep"},
        {"--on-too-deep="},
        {"--too-deep-reply", "two\nlines"},
        {"--too-deep-reply", ""},
    };
    for (const auto& args : bad) {
        // The label holds the first two arguments, since several rows start with the same option.
        SCOPED_TRACE(std::string(args[0]) + (args.size() > 1 ? std::string(" ") + args[1] : ""));
        EXPECT_TRUE(std::holds_alternative<usage_error>(parse(args)));
    }
    // The help text must list the option together with its ACTION placeholder.
    EXPECT_NE(help_text().find("--on-too-deep ACTION"), std::string::npos);
}

TEST(MilterOptions, UsageErrors) {
    // Each row must fail on its own; any row that parses fails the test, and its trace names the
    // row.
    const std::vector<std::vector<const char*>> rows = {
        {"--on-ng-word", "drop"},                // not an action
        {"--on-ng-word"},                        // no value
        {"--skip-network", "10.0.0.0/40"},       // prefix out of range
        {"--max-size", "0"},                     // nothing could be screened
        {"--max-size", "12X"},                   // unknown suffix
        {"--max-size", "99999999999999999999"},  // past any size
        {"--ng-word-reply", "line\r\nbreak"},    // would break the SMTP reply
        {"--ng-word-reply", "日本語"},           // a reply is ASCII
        {"--tag-header", "X-Bad: value"},        // not a field name
        {"--socket", "/run/m.sock"},             // not libmilter's form
        {"--timeout", "0"},
        {"--max-connections", "0"},              // nothing could connect
        {"--max-connections", "-5"},
        {"--max-connections", "1k"},             // a plain number
        {"--stats-interval", "0"},               // never written
        {"--stats-interval", "1m"},              // seconds only
        {"--stats-file", ""},
        {"--socket-mode", "0680"},               // not octal
        {"--socket-mode", "01777"},              // past the permission bits
        {"--socket-mode", "0660"},               // the default socket is inet
        {"--socket", "inet:8898@127.0.0.1", "--socket-group", "postfix"},  // no file to give a group
        {"--socket", "unix:/run/m.sock", "--socket-group", ""},
        {"--bogus"},
        {"message.eml"},                         // no operands
    };
    for (const auto& args : rows) {
        SCOPED_TRACE(std::string(args[0]) + (args.size() > 1 ? std::string(" ") + args[1] : ""));
        EXPECT_TRUE(std::holds_alternative<usage_error>(parse(args)));
    }
}

}  // namespace
}  // namespace ngscreen::milter
