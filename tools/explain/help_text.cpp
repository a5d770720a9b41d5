// help_text.cpp — the texts, kept in one place so the manual can quote them.
#include "explain/help_text.h"

#include "base/cpu_features.h"

namespace ngscreen::explain {

// The version macro is joined to the two literals around it at compile time, so NGSCREEN_VERSION
// must expand to a string literal. The + with the std::string from simd::paths_line() then gives
// two lines, each ending in a line feed. --help begins with these same two lines.
std::string version_text() { return "ngscreen-explain " NGSCREEN_VERSION "\n" + simd::paths_line() + "\n"; }

std::string help_text() {
    // The raw string opens with a line feed, so a blank line follows the version lines before
    // Usage. Its closing )" stands on a line of its own, so the text ends with a line feed. Any )"
    // written inside the text would end the literal there; the quoted words and parenthesized
    // notes are free of it as they stand. The example report and the option list are plain text
    // that nothing here checks against the report or parse_options, so a change to either needs a
    // change here.
    return version_text() + R"(
Usage:  ngscreen-explain [OPTION]... MESSAGE
        ngscreen-explain [OPTION]... PATH...
        ngscreen-explain --mbox [OPTION]... MBOX...

Shows why ngscreen rejects or accepts mail. Each message is screened by the
filter's own core, so the verdict is always the filter's: for one message it
tells the NG word that matched (its list line, the word readably and in hex,
the header field or part it stands in) with the screening text around it,
or why no word did, and lists every part with what the filter made of it
(and why a part it skipped gave nothing); --text prints the exact text the
filter searched and --tree the parts it walked. Given folders (a Maildir
works as it is), several files or mbox files, it gives one line per message
with its subject, and a summary of what the list does to the whole mailbox.
A MESSAGE or PATH of "-" is the standard input.

Example:

    $ ngscreen-explain --list examples/NGWORD.txt examples/ng-word-japanese.eml
    examples/ng-word-japanese.eml: reject
      reason:    NG word on line 1 of the list
      word:      "未承諾広告" (96 A2 8F B3 91 F8 8D 4C 8D 90)
      found at:  byte 54 of the 358-byte screening text
      in:        the Subject field of the message's header
      context:   Subject: 未承諾広告※ 今だけの特別なご案内
                          ^^^^^^^^^^
      parts:     message  text/plain  charset: ISO-2022-JP  encoding: 7bit
      text:      358 bytes of screening text searched
      list:      examples/NGWORD.txt (3 words)
      mode:      iso-2022-jp (ISO-2022-JP text only; --full-mime for mail in any charset)

Options:
  --list FILE      the NG-word list (default: NGWORD.txt in the folder of the
                   program's own path as invoked, else the current folder)
  --text           print exactly the screening text of one MESSAGE, as bytes
                   (with --full-mime each segment boundary as a line end)
  --tree           print the part tree of one MESSAGE, one line per part
  --mode MODE      iso-2022-jp (the default): screen as plain 'ngscreen'
                   does, ISO-2022-JP text only; full-mime: as the milter
                   and 'ngscreen --full-mime' do. A one-message report says
                   what the other mode answers where it differs
  --full-mime      the same as --mode full-mime: every charset to CP932,
                   every MIME structure (see ngscreen(1))
  --before-canonical  with --text and --full-mime: the screening text as the
                   walk built it, before the canonical form the words are
                   searched in (see ngscreen(1))
  --word WORD      say why WORD (UTF-8, looked for in CP932 as the list
                   holds it) is or is not found in one MESSAGE: where it
                   stands, or that it stands only split across a line, in a
                   skipped part, or in another encoding; with --full-mime
                   in the canonical form, as the list words are
  --mbox           read each file as an mbox (mboxrd: ">From " lines unescaped)
  --format FORM    plain (default), tsv or json (one object per line); tsv
                   and json give one line per message even for one MESSAGE
  -j, --jobs N     screen on N threads (default: one per core; -jN works
                   too); the output is the same for any N
  -h, --help       show this help and exit
  -V, --version    show the version and exit

Exit status:
  0  every message was screened
  1  a message could not be read (its line says why; the others are reported)
  2  usage error, a list that cannot be read, no memory, or output that
     cannot be written
)";
}

// The message comes without the program name, which is added here. For example,
// usage_error_text("no message given") gives "ngscreen-explain: no message given" and the pointer
// to --help: two lines, each ending in a line feed.
std::string usage_error_text(const std::string& message) {
    return "ngscreen-explain: " + message + "\nUse 'ngscreen-explain --help' for the options.\n";
}

}  // namespace ngscreen::explain
