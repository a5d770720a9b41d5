// list_gate.cpp — the list check's blocking findings and the word count,
// weighed by what asked for the list.
#include "milter/list_gate.h"

#include "inspect/list_check.h"
#include "screen/ng_words.h"

namespace ngscreen::milter {

std::string word_count(std::size_t n) { return std::to_string(n) + (n == 1 ? " word" : " words"); }

list_judgement judge_list(byte_view text, const std::string& path, std::optional<std::size_t> words_in_use,
                          list_trigger trigger) {
    list_judgement j;
    const list::list_report report = list::check_list(text);
    const std::vector<list::list_finding> blocking = list::blocking_findings(report);
    j.words = report.words;
    // More than half of the words gone: fewer than half are left.
    const bool shrunk = words_in_use && report.words * 2 < *words_in_use;
    const std::string fix = "fix it and check it with 'ngscreen-list check " + path + "'";

    if (trigger == list_trigger::start) {
        if (blocking.empty()) {
            j.take = true;
            return j;
        }
        std::string line = "the list " + path + " is not used: " + list::format_finding(path, blocking.front());
        if (blocking.size() > 1) line += " (and " + std::to_string(blocking.size() - 1) + " more)";
        j.log_lines.push_back(line + "; " + fix);
        return j;
    }

    for (const list::list_finding& f : blocking) j.log_lines.push_back("list check: " + list::format_finding(path, f));
    std::string why;
    if (!blocking.empty())
        why = std::to_string(blocking.size()) + (blocking.size() == 1 ? " finding" : " findings") +
              " would make it match every message or miss words of its own";
    if (shrunk) {
        if (!why.empty()) why += ", and ";
        why += "it has " + word_count(report.words) + " where the list in use has " + word_count(*words_in_use) +
               " (more than half gone: a file cut short?)";
    }
    if (why.empty() || trigger == list_trigger::explicit_reload) {
        j.take = true;
        if (!why.empty()) j.log_lines.push_back("list " + path + " taken on request although " + why);
        return j;
    }
    j.log_lines.push_back("list " + path + " not taken: " + why + "; keeping the list in use (" +
                          word_count(words_in_use.value_or(0)) + "); " + fix + ", or reload it (SIGHUP) to take it anyway");
    return j;
}

}  // namespace ngscreen::milter
