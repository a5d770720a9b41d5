// help_text.cpp — the texts.
#include "list/help_text.h"

#include "base/cpu_features.h"

namespace ngscreen::list {

std::string list_version_text() { return "ngscreen-list " NGSCREEN_VERSION "\n" + simd::paths_line() + "\n"; }

std::string list_help_text() {
    return list_version_text() + R"(
Usage:  ngscreen-list check [LIST]
        ngscreen-list convert [--force] IN OUT
        ngscreen-list show [LIST]
        ngscreen-list which PROGRAM-PATH

Writes and checks the NG-word list of ngscreen. The filter reads its list
as raw CP932 bytes, one word a line, and never says when a word cannot
match; this tool reads the list exactly as the filter does and says so.

Example:

    $ ngscreen-list convert words-utf8.txt NGWORD.txt
    ngscreen-list: NGWORD.txt: 3 words written in CP932
    $ ngscreen-list check NGWORD.txt
    NGWORD.txt: 3 words, no finding

Commands:
  check [LIST]     report every line the filter reads otherwise than its
                   writer meant: wrong encoding (UTF-8, EUC-JP, not CP932),
                   a byte-order mark, spaces at a word's ends or alone, a
                   carriage return inside a word, the empty line or zero
                   byte that ends the list and the words after it,
                   duplicate and redundant words,
                   words found in ordinary headers, very short ASCII words,
                   words that full-MIME mode's canonical form makes the
                   same, and spaces between Japanese characters it removes;
                   one line each: LIST:LINE: KIND: "WORD": why
  convert [--force] IN OUT
                   write the UTF-8 word list IN (byte-order mark and CRLF
                   accepted, empty lines dropped) to OUT in CP932 with LF
                   line ends; a character CP932 cannot hold stops it, and
                   OUT is then left as it was; so does a list that would
                   match every message or miss words of its own (a word of
                   only spaces or found in ordinary headers, no word at
                   all), unless --force is given. A symbolic link OUT is
                   written through, and the file keeps its owner and mode
  show [LIST]      the words as the filter uses them, numbered, in UTF-8,
                   with invisible bytes shown (\t, \r, \xHH, \u3000), and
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
  0  no finding (check), the list was written (convert), the words were
     shown (show), the list is readable (which)
  1  findings (check), the list cannot be read (which)
  2  usage error, a file that cannot be read or written, a character
     that cannot be converted, or a list that would match every message
     or miss words of its own without --force (OUT is left as it was)
)";
}

std::string list_usage_error(const std::string& message) {
    return "ngscreen-list: " + message + "\nUse 'ngscreen-list --help' for the commands.\n";
}

}  // namespace ngscreen::list
