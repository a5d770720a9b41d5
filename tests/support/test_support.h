// test_support.h — helpers every test file shares: readable byte dumps,
// temporary folders, running the real binaries, and fixture paths.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/byte_span.h"

namespace ngscreen::testing {

// Bytes shown so that a failure is readable: printable ASCII as it is,
// everything else as \xHH.
std::string escaped(byte_view bytes);
inline std::string escaped(std::string_view s) { return escaped(bytes_of(s)); }
std::string hex(byte_view bytes);

std::vector<byte> to_bytes(std::string_view s);
std::string to_string(byte_view bytes);

// "82 A0 41" -> the three bytes.
std::string from_hex(std::string_view hex_text);

// The text a Unicode string has in ISO-2022-JP or Shift_JIS, through iconv.
std::string iconv_convert(std::string_view text, const char* from, const char* to);
inline std::string to_jis(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "ISO-2022-JP"); }
inline std::string to_sjis(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "SHIFT_JIS"); }
inline std::string to_cp932(std::string_view utf8) { return iconv_convert(utf8, "UTF-8", "CP932"); }
std::string base64_encode(std::string_view bytes);

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with the object.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct run_result {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out, err;
};

// Runs `argv[0]` as found by path, `argv` as its whole argument vector
// (argv[0] as given, so the program sees the name it was started under),
// in folder `cwd`, standard input from `stdin_path` (or /dev/null).
// With NGSCREEN_TEST_WRAPPER set (a command and its options, split at white
// space), a run whose argv[0] is `executable` goes through that command,
// e.g. valgrind; argv[0] reaches the program unchanged.
run_result run_program(const std::string& executable, const std::vector<std::string>& argv,
                       const std::filesystem::path& cwd, const std::string& stdin_path = "/dev/null");

// Calls `check` on every string of up to `max_len` bytes over `alphabet`,
// shorter ones first along each branch; stops early once a test has failed.
template <class Check>
void for_every_string(std::string_view alphabet, std::size_t max_len, Check check);

std::filesystem::path filter_binary();

// A folder holding a copy of the filter and, beside it, the list `list`.
struct filter_folder {
    temp_dir dir;
    std::filesystem::path program;
    explicit filter_folder(const std::string& list);
    // The filter's exit status on `args` (the arguments after its name).
    int run(const std::vector<std::string>& args) const;
    // The filter's exit status on `message`, written to a file in the
    // folder, with --full-mime when `full_mime`.
    int screen(const std::string& message, bool full_mime = true) const;
};
std::filesystem::path source_dir();
std::filesystem::path fixtures_dir();
// The corpus of real messages kept in the repository (tests/corpus/real).
std::filesystem::path corpus_dir();
// One row of the corpus's labels.tsv: a message, the part a phrase stands
// in, the phrase (UTF-8) and its Shift_JIS bytes in hex; `columns` is how
// many tab-separated fields the row held.
struct corpus_label {
    std::string file, part, phrase, phrase_hex;
    std::size_t columns = 0;
};
// Every row of labels.tsv after its line of column names.
std::vector<corpus_label> corpus_labels();

template <class Check>
void for_every_string(std::string_view alphabet, std::size_t max_len, Check check) {
    std::string s;
    auto rec = [&](auto&& self, std::size_t len) -> void {
        check(std::as_const(s));
        if (len == max_len || ::testing::Test::HasFailure()) return;
        for (char c : alphabet) {
            s.push_back(c);
            self(self, len + 1);
            s.pop_back();
        }
    };
    rec(rec, 0);
}

}  // namespace ngscreen::testing
