// list_gate.cpp — the list check's blocking findings, the word count and
// the last line's end, weighed against the list in use.
#include "milter/list_gate.h"

#include "inspect/list_check.h"

namespace ngscreen::milter {

// Only exactly one takes the singular, so zero is written "0 words".
std::string word_count(std::size_t n) { return std::to_string(n) + (n == 1 ? " word" : " words"); }

namespace {

// "list check: " and each finding, at most max_logged_findings of them.
void log_findings(std::vector<std::string>& lines, const std::vector<list::list_finding>& findings,
                  const std::string& path) {
    // The loop stops at max_logged_findings (20): with 25 findings, 20 lines are written here and
    // the line below adds "5 more".
    for (std::size_t i = 0; i < findings.size() && i < max_logged_findings; ++i)
        lines.push_back("list check: " + list::format_finding(path, findings[i]));
    if (findings.size() > max_logged_findings)
        lines.push_back("list check: " + std::to_string(findings.size() - max_logged_findings) +
                        " more; 'ngscreen-list check " + path + "' lists them all");
}

}  // namespace

// A judgement starts with take false, so every return that does not set it holds the list back.
list_judgement judge_list(byte_view text, const std::string& path, std::optional<std::size_t> words_in_use,
                          list_trigger trigger, list_form form) {
    list_judgement j;
    const list::list_report report = list::check_list(text, form);
    const std::vector<list::list_finding> blocking = list::blocking_findings(report);
    const std::vector<list::list_finding> tidy = list::tidy_findings(report);
    j.words = report.words;
    const std::string fix = "fix it and check it with 'ngscreen-list check " + path + "'";

    // With nothing to compare with, only the blocking findings decide, and a list held back gets
    // one line: the first finding and a count of the rest.
    if (trigger == list_trigger::start || !words_in_use) {
        if (blocking.empty()) {
            j.take = true;
            log_findings(j.log_lines, tidy, path);
            return j;
        }
        std::string line = "the list " + path + " is not used: " + list::format_finding(path, blocking.front());
        if (blocking.size() > 1) line += " (and " + std::to_string(blocking.size() - 1) + " more)";
        j.log_lines.push_back(line + "; " + fix);
        return j;
    }

    // More than half of the words gone: fewer than half are left.
    const bool shrunk = report.words * 2 < *words_in_use;
    // Example, 100 words in use: 49 left is shrunk (98 < 100); 60 left with an open last line is
    // cut (120 is not below 100, 60 is). Cut excludes shrunk, so only one word-count reason is
    // given.
    const bool cut = !shrunk && report.words < *words_in_use && report.last_line_open;
    std::string why;
    if (!blocking.empty())
        why = std::to_string(blocking.size()) +
              (blocking.size() == 1 ? " finding that keeps" : " findings that keep") +
              " it from use (a list not whole, or one that would match every message or miss words of its own)";
    // A word-count reason joins any blocking reason with ", and ".
    if (shrunk || cut) {
        if (!why.empty()) why += ", and ";
        why += "it has " + word_count(report.words) + " where the list in use has " + word_count(*words_in_use);
        why += shrunk ? " (more than half gone: a file cut short?)"
                      : " and its last line has no line end (a file cut short?)";
    }
    // With no reason against it, the list is taken and its tidy findings are logged, as at start.
    if (why.empty()) {
        j.take = true;
        log_findings(j.log_lines, tidy, path);
        return j;
    }
    // Only the blocking findings are logged, and the held-back line stays last;
    // list_holder::refresh takes that last line as its message.
    log_findings(j.log_lines, blocking, path);
    j.log_lines.push_back("list " + path + " not taken: " + why + "; keeping the list in use (" +
                          word_count(*words_in_use) + "); " + fix +
                          (shrunk || cut ? ", or restart the milter to start with it" : ""));
    return j;
}

}  // namespace ngscreen::milter
