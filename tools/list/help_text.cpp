// help_text.cpp — the texts.
#include "list/help_text.h"

#include "base/cpu_features.h"

namespace ngscreen::list {

// The version line is built from adjacent string literals, so NGSCREEN_VERSION must expand to a
// string literal. The line naming the processor paths from simd::paths_line() is then appended,
// and each of the two lines ends in "\n".
std::string list_version_text() { return "ngscreen-list " NGSCREEN_VERSION "\n" + simd::paths_line() + "\n"; }

// The help starts with the version text, so --help also shows the version and the processor paths
// in use; then comes the usage, command and exit-status text.
std::string list_help_text() {
    // The raw string opens with a line end, which leaves one empty line between the version text
    // and "Usage:". Its exit statuses 0, 1 and 2 are the constants list_clean, list_findings and
    // list_cannot_run of list_status.h, and the finding kinds are the names check prints. Changing
    // a command, a finding kind or a status here means changing that code and the manual page with
    // it, since the text is kept in this one place for both.
    return list_version_text() + R"(
Usage:  ngscreen-list check [--strict] [--mode MODE] [LIST]
        ngscreen-list convert [--force] IN OUT
        ngscreen-list show [--mode MODE] [LIST]
        ngscreen-list which PROGRAM-PATH

Writes and checks the NG-word list of ngscreen. Full-MIME mode (the
milter, 'ngscreen --full-mime', explain) reads a list in UTF-8 or CP932;
the ISO-2022-JP mode reads raw CP932 bytes, one word a line. Neither says
when a word cannot match; this tool reads the list exactly as they do and
says so.

Example:

    $ ngscreen-list check words.txt
    words.txt: 3 words, no finding (full-MIME mode)
    $ ngscreen-list convert words.txt NGWORD.txt
    ngscreen-list: NGWORD.txt: 3 words written in CP932

Commands:
  check [--strict] [--mode MODE] [LIST]
                   report every line the mode reads otherwise than its
                   writer meant, one line each: LIST:LINE: KIND: "WORD": why.
                   Findings that keep the list from use: a word cut short
                   (cut-word), bytes of no character (not-cp932), an
                   encoding the mode cannot read (utf-8, euc-jp,
                   byte-order-mark), no word (empty), a zero byte or (in the
                   ISO-2022-JP mode) an empty line ending the list early
                   (zero-byte, list-end), a word of only spaces or found in
                   ordinary headers (only-space, header-word). Tidy ones:
                   duplicate, redundant, short-word, same-canonical,
                   space-between, leading-space, trailing-space,
                   carriage-return, unused. Fails on the first kind; with
                   --strict on any finding. --mode full-mime (the
                   default) or --mode iso-2022-jp: the mode whose reading
                   is checked
  convert [--force] IN OUT
                   write the UTF-8 word list IN (byte-order mark and CRLF
                   accepted, empty lines dropped) to OUT in CP932 with LF
                   line ends; a Shift_JIS IN is used as it is, an EUC-JP or
                   UTF-16 one is named and must be saved as UTF-8 first; a
                   character CP932 cannot hold stops it, and OUT is then
                   left as it was; so does a finding that keeps the list
                   from use, unless --force is given. Every finding is
                   printed, told by IN's lines. A symbolic link OUT is
                   written through, and the file keeps its owner and mode
  show [--mode MODE] [LIST]
                   the words as the mode uses them (full-MIME mode by
                   default), numbered by their lines, in UTF-8, with
                   invisible bytes shown (\\t, \\r, \\xHH, \\u3000), and
                   the canonical form full-MIME mode searches where it
                   differs ("ＶＩＡＧＲＡ"  full-MIME: "viagra")
  which PROGRAM-PATH
                   the list file that the filter started by exactly that
                   path reads, and whether it can be read
LIST defaults to NGWORD.txt in the current folder.

Options:
  -h, --help       show this help and exit
  -V, --version    show the version and exit

Exit status:
  0  no finding that keeps the list from use (check; none at all with
     --strict), the list was written (convert), the words were shown
     (show), the list is readable (which)
  1  a finding that keeps the list from use, or with --strict any
     finding (check); the list cannot be read (which)
  2  usage error, a file that cannot be read or written, a character
     that cannot be converted, a file in EUC-JP or UTF-16, or a finding
     that keeps the list from use without --force (OUT is left as it was)
)";
}

// Both lines of a usage error end in "\n": the message with the program's name before it, then a
// pointer to --help. The caller only has to print the result as it is.
std::string list_usage_error(const std::string& message) {
    return "ngscreen-list: " + message + "\nUse 'ngscreen-list --help' for the commands.\n";
}

}  // namespace ngscreen::list
