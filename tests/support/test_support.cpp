// test_support.cpp — see test_support.h.
#include "support/test_support.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ngscreen::testing {

// A backslash itself becomes \x5C, so an escape in the output can never be mistaken for a literal
// byte. For example, bytes 41 0A 5C show as A\n\x5C.
std::string escaped(byte_view bytes) {
    std::string s;
    static const char* digits = "0123456789ABCDEF";
    for (byte b : bytes) {
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            s += char(b);
        } else if (b == '\n') {
            s += "\\n";
        } else {
            s += "\\x";
            s += digits[b >> 4];
            s += digits[b & 15];
        }
    }
    return s;
}

// Upper-case pairs separated by single spaces, for example "82 A0 41". No bytes give an empty
// string.
std::string hex(byte_view bytes) {
    std::string s;
    static const char* digits = "0123456789ABCDEF";
    for (byte b : bytes) {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

std::vector<byte> to_bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::string to_string(byte_view bytes) { return std::string(as_chars(bytes)); }

// Every non-hex character is skipped, so "8 2a0" gives 82 A0. A trailing odd nibble is dropped.
std::string from_hex(std::string_view text) {
    std::string out;
    int nibbles = 0, value = 0;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        value = value * 16 + v;
        if (++nibbles == 2) {
            out += char(value);
            nibbles = value = 0;
        }
    }
    return out;
}

// The conversion descriptor is closed before either failure is thrown.
std::string iconv_convert(std::string_view text, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    // Room for four output bytes per input byte, plus 16. If output needs more, iconv fails and
    // this throws.
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char* dst = out.data();
    std::size_t out_left = out.size();
    const std::size_t r1 = iconv(cd, &in, &in_left, &dst, &out_left);
    const std::size_t r2 = iconv(cd, nullptr, nullptr, &dst, &out_left);  // back to the initial state
    iconv_close(cd);
    if (r1 == static_cast<std::size_t>(-1) || r2 == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv could not convert the text");
    // out_left is the unused tail, so this keeps exactly the bytes written.
    out.resize(out.size() - out_left);
    return out;
}

// Standard alphabet with "=" padding. For example, "M" gives g = 0x4D << 16, whose sextets 19 and
// 16 give "TQ==".
std::string base64_encode(std::string_view bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned g = (unsigned(byte(bytes[i])) << 16) | (unsigned(byte(bytes[i + 1])) << 8) | byte(bytes[i + 2]);
        out += alphabet[g >> 18];
        out += alphabet[(g >> 12) & 63];
        out += alphabet[(g >> 6) & 63];
        out += alphabet[g & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned g = unsigned(byte(bytes[i])) << 16;
        out += alphabet[g >> 18];
        out += alphabet[(g >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned g = (unsigned(byte(bytes[i])) << 16) | (unsigned(byte(bytes[i + 1])) << 8);
        out += alphabet[g >> 18];
        out += alphabet[(g >> 12) & 63];
        out += alphabet[(g >> 6) & 63];
        out += '=';
    }
    return out;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    // Binary and truncating, so the file ends up holding exactly `bytes`. The throw covers both a
    // failed open and a failed write.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened reads as an empty string rather than throwing.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

temp_dir::temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ngscreen-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in `pattern` in place and creates the folder. That edited
    // pattern becomes the path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

temp_dir::~temp_dir() {
    std::error_code ec;
    // The error_code overload keeps removal failures from throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Reads until end of file or any error other than EINTR, which is retried.
std::string drain(int fd) {
    std::string s;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) s.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    return s;
}

}  // namespace

// `dir` is declared before `program`, so it is already constructed when the initializer builds
// `dir / "ngscreen"`. The fresh folder means copy_file finds no existing file there.
filter_folder::filter_folder(const std::string& list) : program(dir / "ngscreen") {
    std::filesystem::copy_file(filter_binary(), program);
    write_file(dir / "NGWORD.txt", list);
}

int filter_folder::run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // argv[0] is the program's own path, so a set wrapper applies. The run's working folder is the
    // one holding the copy and the list.
    return run_program(program.string(), argv, dir.path()).status;
}

int filter_folder::screen(const std::string& message, bool full_mime) const {
    // Each call overwrites the same m.eml.
    write_file(dir / "m.eml", message);
    std::vector<std::string> args;
    if (full_mime) args.push_back("--full-mime");
    args.push_back((dir / "m.eml").string());
    return run(args);
}

// Output goes to files in a private temporary folder rather than pipes, so the child never blocks
// on a full pipe while the parent waits in waitpid. Those files are removed when `capture` is
// destroyed at return.
run_result run_program(const std::string& executable, const std::vector<std::string>& argv,
                       const std::filesystem::path& cwd, const std::string& stdin_path) {
    temp_dir capture;
    const std::string out_path = (capture / "out").string(), err_path = (capture / "err").string();
    // NGSCREEN_TEST_WRAPPER (e.g. "valgrind --error-exitcode=99 -q") runs the
    // program under a checker. The checker starts the program by the path it
    // is given and hands that same path on as argv[0], so only a run whose
    // argv[0] is the executable's path can be wrapped; the others run as
    // they are.
    std::vector<std::string> wrapper;
    if (const char* w = std::getenv("NGSCREEN_TEST_WRAPPER"); w && !argv.empty() && argv[0] == executable) {
        std::istringstream words(w);
        for (std::string word; words >> word;) wrapper.push_back(word);
    }
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // In the child, every failure leaves through _exit(127), which skips the test process's
        // atexit handlers and output flushing in the copy. A run_result status of 127 can
        // therefore also mean setup or exec failed.
        if (chdir(cwd.c_str()) != 0) _exit(127);
        const int in = open(stdin_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& a : wrapper) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execvp looks the wrapper up on PATH. execv runs `executable` by its exact path, while
        // the vector still carries argv[0] as given.
        if (!wrapper.empty()) execvp(wrapper[0].c_str(), args.data());
        else execv(executable.c_str(), args.data());
        _exit(127);
    }
    int wstatus = 0;
    // Waiting is retried when a signal interrupts it.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    run_result r;
    // A child killed by a signal reports -1.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    const int out_fd = open(out_path.c_str(), O_RDONLY), err_fd = open(err_path.c_str(), O_RDONLY);
    if (out_fd >= 0) { r.out = drain(out_fd); close(out_fd); }
    if (err_fd >= 0) { r.err = drain(err_fd); close(err_fd); }
    return r;
}

std::filesystem::path filter_binary() {
    // NGSCREEN_TEST_FILTER names another build of the filter to test, such as
    // the dynamically linked one that valgrind can follow into malloc.
    if (const char* other = std::getenv("NGSCREEN_TEST_FILTER"); other && *other) return other;
    return NGSCREEN_BINARY;
}
std::filesystem::path source_dir() { return NGSCREEN_SOURCE_DIR; }
std::filesystem::path fixtures_dir() { return source_dir() / "tests" / "fixtures"; }

std::filesystem::path corpus_dir() {
    return NGSCREEN_CORPUS_DIR;
}

std::vector<corpus_label> corpus_labels() {
    std::ifstream labels(corpus_dir() / "labels.tsv");
    // A missing labels file throws, but a file with only the header line gives no rows.
    if (!labels) throw std::runtime_error("cannot read " + (corpus_dir() / "labels.tsv").string());
    std::vector<corpus_label> rows;
    std::string line;
    std::getline(labels, line);  // column names
    while (std::getline(labels, line)) {
        corpus_label row;
        std::string* fields[] = {&row.file, &row.part, &row.phrase, &row.phrase_hex};
        // `columns` counts the tabs seen and only the first four fields are kept. For example,
        // "a\tb\tc" stores file "a", part "b", phrase "c", leaves phrase_hex empty, and breaks
        // with columns = 2.
        for (std::size_t start = 0;; ++row.columns) {
            const std::size_t tab = line.find('\t', start);
            if (row.columns < 4) *fields[row.columns] = line.substr(start, tab == std::string::npos ? tab : tab - start);
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // The break skips the loop's increment, so this adds the last field: "a\tb\tc" ends with
        // columns = 3.
        ++row.columns;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace ngscreen::testing
