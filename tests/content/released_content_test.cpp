// Content appended to a program: the layout written by hand here from its
// description (item count, length-prefixed items, a 32-byte trailer closed and
// opened by "ZEMBREL1"), read back, and every kind of damage refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/released_content.h"

namespace zemb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `bytes` bytes of value, least significant first: 0x0102 with 4 bytes gives 02 01
// 00 00.
void putLe(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The payload of the layout: count, then (length, bytes) per item.
Bytes payloadOf(const std::vector<Bytes>& items, std::uint32_t count) {
    // The count is written as given rather than taken from items.size(), so a test can make the
    // two disagree.
    Bytes out;
    putLe(out, count, 4);
    for (const Bytes& item : items) {
        // An empty item is just its length, 00 00 00 00, with no data after it.
        putLe(out, item.size(), 4);
        out.insert(out.end(), item.begin(), item.end());
    }
    return out;
}

// Builds the 32-byte trailer: an 8-byte mark, an 8-byte length, a 4-byte CRC-32 of the payload, a
// 4-byte version and the mark again. Length and version are taken apart from the payload so that
// damaged trailers can be built.
Bytes trailerOf(const Bytes& payload, std::uint64_t length, std::uint32_t version = 1) {
    const char* magic = "ZEMBREL1";
    Bytes out(magic, magic + 8);
    putLe(out, length, 8);
    putLe(out, crc32(payload.data(), payload.size()), 4);
    putLe(out, version, 4);
    out.insert(out.end(), magic, magic + 8);
    return out;
}

Bytes concat(std::initializer_list<const Bytes*> parts) {
    Bytes out;
    for (const Bytes* p : parts) out.insert(out.end(), p->begin(), p->end());
    return out;
}

ReleasedContent find(const Bytes& file) {
    return findReleasedContent(file.size(), [&file](std::uint64_t offset, std::size_t count, std::uint8_t* into) {
        // Offset is tested first so that file.size() - offset cannot wrap; a read of any range
        // outside the file fails instead of copying.
        if (offset > file.size() || count > file.size() - offset) return false;
        std::memcpy(into, file.data() + offset, count);
        return true;
    });
}

// A program's file stand-in, longer than the payload cuts below.
const Bytes kProgram = [] {
    // 4 + 300 = 304 bytes; i * 7 is truncated to its low byte.
    Bytes b = {0x7f, 'E', 'L', 'F'};
    for (int i = 0; i < 300; ++i) b.push_back(static_cast<std::uint8_t>(i * 7));
    return b;
}();

// Eleven items with only scenes/part3 carried: embedded part 1's stream, a sound scene.
struct OneScene {
    ContentFiles files = embeddedContentFiles();
    std::vector<Bytes> items = std::vector<Bytes>(kReleaseItemCount);
    OneScene() {
        // Slot 2 (part3) gets part 1's stream, and only that item is filled. The empty items are
        // the ones the reader reports as not carried.
        files.scenes[2] = files.scenes[0];
        files.sceneSources[2] = "mine/scenes/part3.zsrc";
        items[kTextureGroupCount + 2] = files.scenes[0];
    }
};

TEST(ReleasedContent, Crc32IsTheZipChecksum) {
    const std::string check = "123456789";  // the check value every CRC-32 description gives
    EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    EXPECT_EQ(crc32(nullptr, 0), 0u);
}

TEST(ReleasedContent, PayloadIsTheDescribedLayoutAndReadsBack) {
    const OneScene one;
    const Bytes payload = payloadOf(one.items, kReleaseItemCount);
    const Bytes trailer = trailerOf(payload, payload.size());
    const Bytes expected = concat({&payload, &trailer});
    const Bytes appended = releasePayload(one.files);
    EXPECT_EQ(appended, expected);

    // The reader is handed the program followed by the payload, and must report the 304 program
    // bytes as the part before the content.
    const ReleasedContent found = find(concat({&kProgram, &appended}));
    ASSERT_EQ(found.state, ReleasedContent::State::Found) << found.problem;
    EXPECT_EQ(found.programBytes, kProgram.size());
    EXPECT_EQ(found.files.scenes[2], one.files.scenes[0]);
    const ContentFiles embedded = embeddedContentFiles();
    // The items that were not carried come back as the embedded files.
    for (int p : {0, 1, 3, 4, 5}) EXPECT_EQ(found.files.scenes[p], embedded.scenes[p]) << "part " << p + 1;
    for (int g = 0; g < kTextureGroupCount; ++g) EXPECT_EQ(found.files.groups[g], embedded.groups[g]) << "group " << g;
    EXPECT_EQ(found.files.module, embedded.module);
    std::vector<bool> carried(kReleaseItemCount, false);
    carried[kTextureGroupCount + 2] = true;
    EXPECT_EQ(found.carried, carried);
    EXPECT_TRUE(checkReleasedContent(found, "zemb").empty());
}

TEST(ReleasedContent, AProgramWithNothingAppendedHasNoContent) {
    // None of these ends in a trailer: an empty file, one byte, 40 zero bytes (longer than a
    // trailer), and 200 bytes of 'Z'. Each must be reported as having no content, with the whole
    // file as program.
    for (const Bytes& file : {kProgram, Bytes{}, Bytes{'Z'}, Bytes(40, 0), Bytes(200, 'Z')}) {
        const ReleasedContent found = find(file);
        EXPECT_EQ(found.state, ReleasedContent::State::None) << file.size() << " bytes: " << found.problem;
        EXPECT_EQ(found.programBytes, file.size());
    }
}

TEST(ReleasedContent, DamageIsRefusedWithItsReason) {
    const OneScene one;
    const Bytes payload = payloadOf(one.items, kReleaseItemCount);
    const Bytes trailer = trailerOf(payload, payload.size());
    const Bytes sound = concat({&kProgram, &payload, &trailer});
    // trailerAt + 16 is the CRC field: the 8-byte mark and the 8-byte length come before it.
    const std::size_t trailerAt = kProgram.size() + payload.size();
    auto flipped = [&](std::size_t at) {
        Bytes b = sound;
        b[at] ^= 0x10;
        return b;
    };
    // Cutting from the end breaks the closing mark first. Cutting 24 bytes removes the closing
    // mark, version, CRC and length, and leaves only the opening mark.
    auto cut = [&](std::size_t bytes) { return Bytes(sound.begin(), sound.end() - static_cast<std::ptrdiff_t>(bytes)); };
    auto withTrailer = [&](const Bytes& body, std::uint64_t length, std::uint32_t version = 1) {
        const Bytes t = trailerOf(body, length, version);
        return concat({&kProgram, &body, &t});
    };
    // The trailer still gives the full length, so the range the reader checks starts 100 bytes
    // earlier, inside the program, and its CRC does not match.
    Bytes shortened(payload.begin(), payload.end() - 100);  // the payload cut, its trailer kept
    const Bytes shortPayload = concat({&kProgram, &shortened, &trailer});
    Bytes lying = payloadOf(one.items, kReleaseItemCount);
    // Items 0 and 1 are empty, so each is 4 bytes of length with no data: count at 0, lengths at 4
    // and 8, and the third length at 12.
    lying[4 + 4 * 2] = 0xFF;  // the third item's length (0) claims 255 bytes: the later items no longer fit
    Bytes extra = payload;
    extra.push_back(0);

    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    };
    // A length off by one moves the range the reader checks, so the CRC fails even though the CRC
    // field is correct. A length larger than everything before the trailer, including 2^64 - 1, is
    // refused before any checksum is computed.
    const Case cases[] = {
        {"a payload byte flipped", flipped(kProgram.size() + 40), "checksum"},
        {"the checksum flipped", flipped(trailerAt + 16), "checksum"},
        {"the length one more", withTrailer(payload, payload.size() + 1), "checksum"},
        {"the length one less", withTrailer(payload, payload.size() - 1), "checksum"},
        {"the length past the file", withTrailer(payload, trailerAt + 1), "more than the file holds"},
        {"the length 2^64 - 1", withTrailer(payload, ~0ull), "more than the file holds"},
        {"the payload cut, trailer kept", shortPayload, "checksum"},
        {"cut by 1 byte", cut(1), "cut short"},
        {"cut by 8 bytes", cut(8), "cut short"},
        {"cut by 24 bytes (the opening mark left whole)", cut(24), "cut short"},
        {"the opening mark flipped", flipped(trailerAt), "trailer"},
        {"another format version", withTrailer(payload, payload.size(), 2), "format 2"},
        {"the item count wrong", withTrailer(payloadOf(one.items, 12), payload.size()), "12 items"},
        {"an item past the end", withTrailer(lying, lying.size()), "runs past the end"},
        {"bytes after the last item", withTrailer(extra, extra.size()), "follow the last item"},
    };
    for (const Case& c : cases) {
        // Each file must come back Damaged, and its problem text must contain the case's reason as
        // a substring.
        const ReleasedContent found = find(c.file);
        EXPECT_EQ(found.state, ReleasedContent::State::Damaged) << c.what;
        EXPECT_NE(found.problem.find(c.reason), std::string::npos) << c.what << ": " << found.problem;
    }
}

// The structure of each file is sound (Found), but its single carried item holds unusable bytes.
// checkReleasedContent must then report exactly one problem, prefixed with the program path and
// the item's name.
TEST(ReleasedContent, CarriedItemsGetTheChecksOfContentFiles) {
    struct Case {
        std::uint32_t item;
        Bytes bytes;
        const char* name;
    };
    const Case cases[] = {
        {1, Bytes{1, 2, 3}, "textures/group1"},
        {kTextureGroupCount + 4, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "scenes/part5"},
        {kReleaseItemCount - 1, Bytes(100, 7), "music"},
    };
    for (const Case& c : cases) {
        // Every other item is empty, so only the item under test is carried and checked.
        std::vector<Bytes> items(kReleaseItemCount);
        items[c.item] = c.bytes;
        const Bytes payload = payloadOf(items, kReleaseItemCount);
        const Bytes trailer = trailerOf(payload, payload.size());
        const ReleasedContent found = find(concat({&kProgram, &payload, &trailer}));
        ASSERT_EQ(found.state, ReleasedContent::State::Found) << c.name << ": " << found.problem;
        const std::vector<std::string> problems = checkReleasedContent(found, "/x/zemb");
        ASSERT_EQ(problems.size(), 1u) << c.name;
        // rfind at position 0 returns 0 only when the string starts with the prefix.
        EXPECT_EQ(problems[0].rfind(std::string("/x/zemb: ") + c.name + ": ", 0), 0u) << problems[0];
    }
}

}  // namespace
}  // namespace zemb
