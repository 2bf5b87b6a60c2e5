// Finding a table in a TrueType file in memory: the directory walk and its
// bounds, on small files written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font/font_tables.h"

namespace zemb {
namespace {

void putU16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}
void putU32(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
    putU16(b, at, v >> 16);
    putU16(b, at + 2, v & 0xFFFF);
}

struct Entry {
    const char* tag;
    unsigned offset, length;
};

// A 12-byte header and one 16-byte directory entry per table, followed by
// `body` bytes counting up from 1 (so a copy shows where it was taken from).
std::vector<unsigned char> fontFile(const std::vector<Entry>& entries, std::size_t body) {
    const std::size_t directory = 12 + 16 * entries.size();
    std::vector<unsigned char> file(directory + body, 0);
    putU32(file, 0, 0x00010000);
    putU16(file, 4, unsigned(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = 12 + 16 * i;
        for (int c = 0; c < 4; ++c) file[at + c] = static_cast<unsigned char>(entries[i].tag[c]);
        putU32(file, at + 8, entries[i].offset);
        putU32(file, at + 12, entries[i].length);
    }
    for (std::size_t i = directory; i < file.size(); ++i) file[i] = static_cast<unsigned char>(i - directory + 1);
    return file;
}

TEST(FontTables, ReadsBigEndianNumbers) {
    const unsigned char bytes[] = {0x12, 0x34, 0xAB, 0xCD};
    EXPECT_EQ(readU16(bytes), 0x1234u);
    EXPECT_EQ(readU16(bytes + 2), 0xABCDu);
    EXPECT_EQ(readU32(bytes), 0x1234ABCDu);
}

TEST(FontTables, FindsATableByTagWithinTheFile) {
    // Directory of two entries: 12 + 32 = 44 bytes, then 20 bytes of tables.
    const auto file = fontFile({{"name", 44, 8}, {"OS/2", 52, 12}}, 20);
    const std::vector<unsigned char> name(file.begin() + 44, file.begin() + 52);
    const std::vector<unsigned char> os2(file.begin() + 52, file.begin() + 64);
    EXPECT_EQ(fontTable(file.data(), file.size(), "name"), name);
    EXPECT_EQ(fontTable(file.data(), file.size(), "OS/2"), os2);
    EXPECT_EQ(os2.front(), 9);  // the ninth byte after the directory
}

TEST(FontTables, GivesNothingForMissingOrBrokenTables) {
    const struct {
        const char* what;
        std::vector<Entry> entries;
        std::size_t body;
        std::size_t cut;  // bytes of the file passed (0: all)
        const char* tag;
    } cases[] = {
        {"no such tag", {{"name", 28, 4}}, 4, 0, "OS/2"},
        {"tag differs in its last character", {{"OS/3", 28, 4}}, 4, 0, "OS/2"},
        {"table runs one byte past the end", {{"OS/2", 28, 5}}, 4, 0, "OS/2"},
        {"table starts past the end", {{"OS/2", 40, 0}}, 4, 0, "OS/2"},
        {"length wraps around", {{"OS/2", 28, 0xFFFFFFFFu}}, 4, 0, "OS/2"},
        // The entry itself lies past the end (a table at 12 would be inside).
        {"directory entry cut off", {{"OS/2", 12, 4}}, 0, 20, "OS/2"},
    };
    for (const auto& c : cases) {
        const auto file = fontFile(c.entries, c.body);
        const std::size_t size = c.cut ? c.cut : file.size();
        EXPECT_TRUE(fontTable(file.data(), size, c.tag).empty()) << c.what;
    }
}

}  // namespace
}  // namespace zemb
