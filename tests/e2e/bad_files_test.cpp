// End-to-end tests of the filter on files that are not plain messages: a
// folder, a missing path, an empty file, a FIFO, /dev/null, /dev/stdin, a
// message of nothing but line feeds, a list of nothing but "\r\n", a folder
// or a FIFO where the list should be. Each row runs a copy of the real
// binary by its path, from a folder that holds no list, so the list can only
// come from the program's folder.
//
// Whether the filter opened the message at all is seen through a FIFO: a
// writer thread keeps trying to open the FIFO's other end without waiting,
// which succeeds only while a reader holds it open. When it succeeds the
// writer sends the message and closes, so the filter never waits on it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "support/test_support.h"

namespace ngscreen {
namespace {

namespace fs = std::filesystem;
using testing::temp_dir;
using testing::to_jis;
using testing::to_sjis;
using testing::write_file;

const std::string jis_header = "Subject: test\nContent-Type: text/plain; charset=ISO-2022-JP\n\n";
const std::string clean_message = jis_header + to_jis("明日の会議は十時からです。") + "\n";
const std::string ng_message = jis_header + to_jis("未承諾広告のお知らせ") + "\n";
const std::string ng_word = to_sjis("未承諾広告");
const std::string ng_list = ng_word + "\n";

// Writes `content` into the FIFO `path` once a reader has opened it; gives
// up when stopped. `opened` tells whether a reader ever came.
class fifo_writer {
public:
    fifo_writer(fs::path path, std::string content)
        : path_(std::move(path)), content_(std::move(content)), thread_([this] { run(); }) {}
    ~fifo_writer() { stop_and_report(); }
    bool stop_and_report() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return opened_;
    }

private:
    void run() {
        while (!stop_) {
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {  // no reader yet (ENXIO)
                usleep(1000);
                continue;
            }
            opened_ = true;
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            std::size_t done = 0;
            while (done < content_.size()) {
                const ssize_t n = write(fd, content_.data() + done, content_.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            close(fd);
            return;
        }
    }
    fs::path path_;
    std::string content_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

enum class list_kind { file, folder, missing, fifo, dev_null };
enum class message_kind { file, folder, missing, fifo, dev_null, dev_stdin, empty_path };

struct row {
    const char* name;
    list_kind list;
    std::string list_text;  // the list file's bytes, or what the FIFO sends
    message_kind message;
    std::string message_text;  // the file's bytes, or what the FIFO or stdin sends
    int status;
    bool message_opened;  // checked for a FIFO message only
    std::string err = "";  // standard error: one line when the run cannot screen
};

TEST(BadFiles, StatusTable) {
    using namespace std::string_literals;
    const row rows[] = {
        // messages that are not regular files
        {"folder as message", list_kind::file, ng_list, message_kind::folder, "", 1, false,
         "ngscreen: cannot open the message MESSAGE: Is a directory\n"},
        {"missing message", list_kind::file, ng_list, message_kind::missing, "", 1, false,
         "ngscreen: cannot open the message MESSAGE: No such file or directory\n"},
        {"empty path", list_kind::file, ng_list, message_kind::empty_path, "", 1, false,
         "ngscreen: cannot open the message : No such file or directory\n"},
        {"empty message: no Japanese text", list_kind::file, ng_list, message_kind::file, "", 0, false},
        {"/dev/null: empty", list_kind::file, ng_list, message_kind::dev_null, "", 0, false},
        {"fifo, clean Japanese", list_kind::file, ng_list, message_kind::fifo, clean_message, 1, true},
        {"fifo, ng word", list_kind::file, ng_list, message_kind::fifo, ng_message, 0, true},
        {"fifo closed with nothing written", list_kind::file, ng_list, message_kind::fifo, "", 0, true},
        {"/dev/stdin, clean Japanese", list_kind::file, ng_list, message_kind::dev_stdin, clean_message, 1, false},
        {"/dev/stdin, ng word", list_kind::file, ng_list, message_kind::dev_stdin, ng_message, 0, false},
        // messages with next to nothing in them
        {"only \"\\n\\n\"", list_kind::file, ng_list, message_kind::file, "\n\n", 0, false},
        {"only \"\\n\"", list_kind::file, ng_list, message_kind::file, "\n", 0, false},
        {"only \"\\r\\n\" lines", list_kind::file, ng_list, message_kind::file, "\r\n\r\n\r\n", 0, false},
        {"zero byte first, ng word after", list_kind::file, ng_list, message_kind::file, "\0"s + ng_message, 0,
         false},
        {"ng word behind a zero byte is not read", list_kind::file, ng_list, message_kind::file,
         clean_message + '\0' + ng_word + "\n", 1, false},
        // lists that are not plain lists
        {"list only \"\\r\\n\": no word", list_kind::file, "\r\n", message_kind::file, ng_message, 1, false},
        {"list only \"\\r\\n\", no Japanese", list_kind::file, "\r\n", message_kind::file, "Subject: x\n\nhi\n", 0,
         false},
        {"list word without line end is a word", list_kind::file, ng_word, message_kind::file, ng_message, 0, false},
        {"list word without line end behind a zero byte", list_kind::file, "zzz\n" + ng_word + '\0',
         message_kind::file, ng_message, 1, false},
        {"folder named NGWORD.txt", list_kind::folder, "", message_kind::fifo, ng_message, 1, false,
         "ngscreen: cannot open the word list LIST: Is a directory\n"},
        {"missing list", list_kind::missing, "", message_kind::fifo, ng_message, 1, false,
         "ngscreen: cannot open the word list LIST: No such file or directory\n"},
        {"list on /dev/null: empty list", list_kind::dev_null, "", message_kind::file, ng_message, 1, false},
        {"list from a fifo", list_kind::fifo, ng_list, message_kind::file, ng_message, 0, false},
        {"list fifo closed empty", list_kind::fifo, "", message_kind::file, ng_message, 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const temp_dir dir;
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "cwd");
        const fs::path program = dir / "bin" / "ngscreen";
        fs::copy_file(testing::filter_binary(), program);

        const fs::path list = dir / "bin" / "NGWORD.txt";
        std::unique_ptr<fifo_writer> list_writer;
        switch (r.list) {
            case list_kind::file: write_file(list, r.list_text); break;
            case list_kind::folder: fs::create_directory(list); break;
            case list_kind::missing: break;
            case list_kind::dev_null: fs::create_symlink("/dev/null", list); break;
            case list_kind::fifo:
                ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
                list_writer = std::make_unique<fifo_writer>(list, r.list_text);
                break;
        }

        std::string message_path = (dir / "message").string();
        std::string stdin_path = "/dev/null";
        std::unique_ptr<fifo_writer> message_writer;
        switch (r.message) {
            case message_kind::file: write_file(message_path, r.message_text); break;
            case message_kind::folder: fs::create_directory(message_path); break;
            case message_kind::missing: break;
            case message_kind::dev_null: message_path = "/dev/null"; break;
            case message_kind::empty_path: message_path = ""; break;
            case message_kind::dev_stdin:
                write_file(dir / "stdin", r.message_text);
                stdin_path = (dir / "stdin").string();
                message_path = "/dev/stdin";
                break;
            case message_kind::fifo:
                ASSERT_EQ(mkfifo(message_path.c_str(), 0600), 0);
                message_writer = std::make_unique<fifo_writer>(message_path, r.message_text);
                break;
        }

        const testing::run_result result =
            testing::run_program(program.string(), {program.string(), message_path}, dir / "cwd", stdin_path);
        EXPECT_EQ(result.status, r.status);
        EXPECT_EQ(result.out, "") << "the filter never prints on standard output";
        std::string err = r.err;  // the row's names for the paths of this run
        if (const std::size_t at = err.find("MESSAGE"); at != std::string::npos) err.replace(at, 7, message_path);
        if (const std::size_t at = err.find("LIST"); at != std::string::npos) err.replace(at, 4, list.string());
        EXPECT_EQ(result.err, err);
        if (message_writer) {
            EXPECT_EQ(message_writer->stop_and_report(), r.message_opened) << "message opened";
        }
        if (list_writer) {
            EXPECT_TRUE(list_writer->stop_and_report()) << "list opened";
        }
    }
}

}  // namespace
}  // namespace ngscreen
