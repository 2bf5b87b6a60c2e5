// A released page's content file (content.zemb): the edited demo's groups,
// scenes and module packed by the editor page, read back and checked by the
// player before its run. A damaged file is refused whole with its reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/web/released_content.h"

namespace zemb::test {
namespace {

// The CRC-32 of zip and PNG, bit by bit (reflected polynomial 0xEDB88320).
std::uint32_t referenceCrc(const std::vector<std::uint8_t>& bytes, std::size_t length) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1u) ? 0xEDB88320u : 0u);
    }
    return ~c;
}

// Writes the right check over bytes changed on purpose.
void recheck(std::vector<std::uint8_t>& bytes) {
    const std::size_t body = bytes.size() - 4;
    const std::uint32_t crc = referenceCrc(bytes, body);
    for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

TEST(ReleasedContent, PackedAsDescribedAndReadBackWhole) {
    const ContentFiles shipped = embeddedContentFiles();
    const std::vector<std::uint8_t> packed = packPageContent(shipped);
    // "ZEMBPAGE", version 1, eleven items each with its length, the check.
    std::size_t expected = 8 + 4 + 4;
    for (const auto& g : shipped.groups) expected += 4 + g.size();
    for (const auto& s : shipped.scenes) expected += 4 + s.size();
    expected += 4 + shipped.module.size();
    ASSERT_EQ(packed.size(), expected);
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 8), "ZEMBPAGE");
    EXPECT_EQ(packed[8], 1);
    EXPECT_EQ(packed[12] | packed[13] << 8 | packed[14] << 16 | static_cast<std::uint32_t>(packed[15]) << 24,
              shipped.groups[0].size());
    const std::size_t body = packed.size() - 4;
    const std::uint32_t stored = packed[body] | packed[body + 1] << 8 | packed[body + 2] << 16 |
                                 static_cast<std::uint32_t>(packed[body + 3]) << 24;
    EXPECT_EQ(stored, referenceCrc(packed, body));

    ContentFiles read;
    ASSERT_EQ(unpackPageContent(packed, read), "");
    EXPECT_EQ(read.groups, shipped.groups);
    EXPECT_EQ(read.scenes, shipped.scenes);
    EXPECT_EQ(read.module, shipped.module);
}

struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>& packed)> damage;  // on the packed bytes
    std::function<void(ContentFiles& files)> edit;                   // or on the content before packing
    const char* reason;                                              // a part of the refusal
};

TEST(ReleasedContent, DamagedFilesAreRefusedWithTheirReason) {
    const std::vector<Damage> cases = {
        {"empty", [](auto& p) { p.clear(); }, nullptr, "not a released demo's content"},
        {"another file", [](auto& p) { p[0] = 'P'; }, nullptr, "not a released demo's content"},
        {"a flipped byte", [](auto& p) { p[100] ^= 0x40; }, nullptr, "damaged"},
        {"cut short", [](auto& p) { p.resize(p.size() - 1); }, nullptr, "damaged"},
        {"another version", [](auto& p) { p[8] = 2; recheck(p); }, nullptr, "another version"},
        {"a length past the end", [](auto& p) { p[15] = 0x7F; recheck(p); }, nullptr, "ends inside texture group 0"},
        {"bytes after the module", [](auto& p) { p.insert(p.end() - 4, 0); recheck(p); }, nullptr, "after the module"},
        {"a scene cut short", nullptr, [](ContentFiles& f) { f.scenes[2].resize(f.scenes[2].size() / 2); },
         "part 3's scene"},
        {"a group of another kind of operator", nullptr,
         [](ContentFiles& f) { f.groups[1] = {1, 0, 99, 0, 0, 0}; }, "texture group 1"},
        {"a module that is text", nullptr, [](ContentFiles& f) { f.module.assign(40, 'x'); }, "the module"},
    };
    const ContentFiles shipped = embeddedContentFiles();
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        ContentFiles source = shipped;
        if (c.edit) c.edit(source);
        std::vector<std::uint8_t> packed = packPageContent(source);
        if (c.damage) c.damage(packed);
        ContentFiles read;
        read.module = {1, 2, 3};
        const std::string reason = unpackPageContent(packed, read);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_TRUE(read.module == (std::vector<std::uint8_t>{1, 2, 3})) << "a refused file changes nothing";
    }
}

}  // namespace
}  // namespace zemb::test
