// Tests src/platform/program_path.cpp: the split of the program's own path
// (drive, folder, name, extension, the 255-byte limits) and the lead-byte
// test that keeps a Shift_JIS trail byte 0x5C from counting as a separator.
#include <gtest/gtest.h>

#include "platform/lead_byte.h"
#include "platform/program_path.h"
#include "support/test_support.h"

namespace ngscreen {
namespace {

bool no_lead_bytes(unsigned char) { return false; }

struct row {
    const char* name;
    std::string path;
    const char *drive, *folder, *file, *extension, *list;
};

TEST(ProgramPath, SplitTable) {
    const std::string long_folder = "/" + std::string(255, 'd') + "/";  // 257 bytes
    const std::string fit_folder = "/" + std::string(253, 'd') + "/";   // 255 bytes
    const std::string long_name = std::string(256, 'n');
    const row rows[] = {
        {"bare name", "ngscreen", "", "", "ngscreen", "", "NGWORD.txt"},
        {"relative", "bin/ngscreen", "", "bin/", "ngscreen", "", "bin/NGWORD.txt"},
        {"absolute unix", "/usr/lib/ngscreen/ngscreen", "", "/usr/lib/ngscreen/", "ngscreen", "", "/usr/lib/ngscreen/NGWORD.txt"},
        {"windows full path", "C:\\mail\\ngscreen.exe", "C:", "\\mail\\", "ngscreen", ".exe", "C:\\mail\\NGWORD.txt"},
        {"drive without folder", "C:ngscreen.exe", "C:", "", "ngscreen", ".exe", "C:NGWORD.txt"},
        {"mixed separators", "D:/a\\b/ngscreen", "D:", "/a\\b/", "ngscreen", "", "D:/a\\b/NGWORD.txt"},
        {"dot in folder only", "./v1.2/ngscreen", "", "./v1.2/", "ngscreen", "", "./v1.2/NGWORD.txt"},
        {"two dots", "x/a.b.c", "", "x/", "a.b", ".c", "x/NGWORD.txt"},
        {"dot first in name", "x/.hidden", "", "x/", "", ".hidden", "x/NGWORD.txt"},
        {"colon later is no drive", "ab:c/ngscreen", "", "ab:c/", "ngscreen", "", "ab:c/NGWORD.txt"},
        {"folder at the limit", fit_folder + "f", "", fit_folder.c_str(), "f", "", ""},
        {"folder over the limit", long_folder + "f", "", "", "", "", "NGWORD.txt"},
        {"name over the limit", "/x/" + long_name, "", "", "", "", "NGWORD.txt"},
        {"empty", "", "", "", "", "", "NGWORD.txt"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + testing::escaped(r.path));
        const path_parts p = split_program_path(r.path, no_lead_bytes);
        EXPECT_EQ(p.drive, r.drive);
        EXPECT_EQ(p.folder, r.folder);
        EXPECT_EQ(p.name, r.file);
        EXPECT_EQ(p.extension, r.extension);
        if (*r.list) {
            EXPECT_EQ(ng_list_path(r.path, no_lead_bytes), r.list);
        }
    }
}

TEST(ProgramPath, TrailByte5CIsNoSeparator) {
    // 0x95 0x5C is one Shift_JIS character whose second byte is a backslash.
    const std::string in_name = "C:\\mail\\x\x95\x5C.exe";
    const path_parts p = split_program_path(in_name, is_shift_jis_lead_byte);
    EXPECT_EQ(p.folder, "\\mail\\");
    EXPECT_EQ(p.name, "x\x95\x5C");
    EXPECT_EQ(ng_list_path(in_name, is_shift_jis_lead_byte), "C:\\mail\\NGWORD.txt");
    // Read byte by byte, the trail byte would end the folder inside the character.
    EXPECT_EQ(split_program_path(in_name, no_lead_bytes).folder, "\\mail\\x\x95\x5C");

    const std::string in_folder = "C:\\\x95\x5C\\ngscreen.exe";
    EXPECT_EQ(ng_list_path(in_folder, is_shift_jis_lead_byte), "C:\\\x95\x5C\\NGWORD.txt");
    // A trail byte that equals "." is not a full stop either.
    EXPECT_EQ(split_program_path("a\x81.b", is_shift_jis_lead_byte).extension, "");
    // A lead byte as the last byte takes nothing with it.
    EXPECT_EQ(split_program_path("d/\x81", is_shift_jis_lead_byte).name, "\x81");
}

TEST(LeadByte, ShiftJisRanges) {
    std::string lead;
    for (int c = 0; c < 256; ++c)
        if (is_shift_jis_lead_byte(static_cast<unsigned char>(c))) lead += char(c);
    std::string expected;
    for (int c = 0x81; c <= 0x9F; ++c) expected += char(c);
    for (int c = 0xE0; c <= 0xFC; ++c) expected += char(c);
    EXPECT_EQ(lead, expected);
}

}  // namespace
}  // namespace ngscreen
