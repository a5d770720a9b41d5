// Tests tools/list/list_which.cpp: the list file a filter started by a given
// path reads, for every kind of program path, and the words that say where.
#include <gtest/gtest.h>

#include "list/list_which.h"
#include "platform/lead_byte.h"

namespace ngscreen::list {
namespace {

TEST(ListWhich, PathsTable) {
    struct row {
        const char* name;
        std::string program;
        std::string list;
        std::string where;  // a part of the sentence
    } rows[] = {
        {"absolute path", "/opt/ngscreen/ngscreen", "/opt/ngscreen/NGWORD.txt", "the folder \"/opt/ngscreen/\" of"},
        {"relative path", "bin/ngscreen", "bin/NGWORD.txt", "relative to the current folder"},
        {"dot folder", "./ngscreen", "./NGWORD.txt", "relative to the current folder"},
        {"bare name", "ngscreen", "NGWORD.txt", "no folder part"},
        {"Windows path", "C:\\mail\\ngscreen.exe", "C:\\mail\\NGWORD.txt", "the folder \"C:\\mail\\\" of"},
        {"drive without folder", "C:ngscreen.exe", "C:NGWORD.txt", "current folder of drive C"},
        {"folder longer than 255 bytes", "/" + std::string(256, 'd') + "/ngscreen", "NGWORD.txt", "longer than 255"},
        {"name longer than 255 bytes", "/opt/" + std::string(256, 'n'), "NGWORD.txt", "longer than 255"},
        // The trail byte 0x5C of a double-byte character is no separator.
        {"Shift_JIS trail byte 0x5C", "C:\\\x95\x5C\\ngscreen.exe", "C:\\\x95\x5C\\NGWORD.txt", "of the program path"},
        {"trail byte 0x5C in the name", "\x95\x5Cngscreen", "NGWORD.txt", "no folder part"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const list_location where = locate_list(r.program, is_shift_jis_lead_byte);
        EXPECT_EQ(where.path, r.list);
        EXPECT_NE(where.where.find(r.where), std::string::npos) << where.where;
    }
}

}  // namespace
}  // namespace ngscreen::list
