/*
 * Packs and unpacks a released page's content as one file: a magic tag and version, each item as a
 * length and its bytes in the fixed order of itemsOf, then a CRC-32 of all before it. Unpacking
 * checks the tag, the CRC, the version, then the item framing, then the content itself (group
 * files, kept image total, scenes, module) into a local ContentFiles. The caller's files change
 * only once every check passes. takeReleasedContent keeps accepted content in one static store and
 * marks it present, so releasedContentHooks must be asked after it for the run to use that
 * content.
 */
#include "app/web/released_content.h"

#include <cstring>
#include <memory>
#include <utility>

#include "content/registry/register_operators.h"
#include "content/released_content.h"
#include "scene/scene_check.h"
#include "texture/group_file.h"

namespace zemb {

namespace {

// No terminating zero: sizeof is 8, and all eight bytes are written and compared.
constexpr char kMagic[8] = {'Z', 'E', 'M', 'B', 'P', 'A', 'G', 'E'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kItems = kTextureGroupCount + kPartCount + 1;

// Little-endian: 0x01020304 is written as 04 03 02 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The items in their order in the file.
template <typename Files>
auto itemsOf(Files& files) {
    // Pointers into `files`: for const files they are const (used to pack), otherwise writable
    // (used to fill while unpacking).
    std::vector<decltype(&files.module)> items;
    for (auto& g : files.groups) items.push_back(&g);
    for (auto& s : files.scenes) items.push_back(&s);
    items.push_back(&files.module);
    return items;
}

// Item 0 is "texture group 0"; item kTextureGroupCount + 1 is "part 2's scene", because parts
// count from 1.
std::string itemName(std::size_t i) {
    if (i < kTextureGroupCount) return "texture group " + std::to_string(i);
    if (i < kTextureGroupCount + kPartCount) return "part " + std::to_string(i - kTextureGroupCount + 1) + "'s scene";
    return "the module";
}

ContentFiles& released() {
    static ContentFiles files;
    return files;
}
// Set only by a successful take and never cleared; a later refused file leaves both the flag and
// the stored content as they were.
bool haveReleased = false;

}  // namespace

std::vector<std::uint8_t> packPageContent(const ContentFiles& files) {
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    put32(out, kVersion);
    for (const std::vector<std::uint8_t>* item : itemsOf(files)) {
        put32(out, static_cast<std::uint32_t>(item->size()));
        out.insert(out.end(), item->begin(), item->end());
    }
    put32(out, crc32(out.data(), out.size()));
    return out;
}

std::string unpackPageContent(std::span<const std::uint8_t> bytes, ContentFiles& files) {
    // 16 bytes at least: 8 of tag, 4 of version and 4 of CRC.
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return "not a released demo's content";
    const std::size_t body = bytes.size() - 4;
    // The CRC is checked before the version, so a damaged file is reported as damaged whatever its
    // version field says.
    if (crc32(bytes.data(), body) != get32(bytes.data() + body))
        return "the content is damaged (its check does not match)";
    if (get32(bytes.data() + sizeof kMagic) != kVersion) return "content of another version of the player";
    ContentFiles read;
    std::size_t at = sizeof kMagic + 4;
    const auto items = itemsOf(read);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // `at` never passes `body`, because each size is checked against `body - at`, so these
        // subtractions cannot wrap.
        if (body - at < 4) return "the content ends before " + itemName(i);
        const std::uint32_t size = get32(bytes.data() + at);
        at += 4;
        // Comparing with the room left rather than `at + size` keeps a huge length from
        // overflowing.
        if (size > body - at) return "the content ends inside " + itemName(i);
        items[i]->assign(bytes.data() + at, bytes.data() + at + size);
        at += size;
    }
    if (at != body) return "the content has bytes after the module";
    // Runs only after the framing checks, before the first group file is parsed.
    registerAllOperatorsOnce();
    for (int g = 0; g < kTextureGroupCount; ++g) {
        const GroupFile file = parseGroupFile(read.groups[g]);
        if (!file.error.empty()) return itemName(g) + ": " + file.error;
    }
    if (std::string error = checkKeptImageTotal(read, "the content"); !error.empty()) return error;
    for (int p = 0; p < kPartCount; ++p) {
        const std::vector<SceneProblem> problems = checkScene(read.scenes[p].data(), read.scenes[p].size());
        if (!problems.empty()) return itemName(kTextureGroupCount + p) + ": " + problemText(problems.front());
    }
    // The module must be non-empty and its size must fit a signed 32-bit number.
    if (read.module.empty() || read.module.size() > 0x7FFFFFFF) return "the module: not a module the player can load";
    if (std::string error = checkModuleBytes(read.module); !error.empty()) return "the module: " + error;
    // The only place the caller's files are changed.
    files = std::move(read);
    return {};
}

std::string takeReleasedContent(std::span<const std::uint8_t> bytes) {
    std::string error = unpackPageContent(bytes, released());
    if (error.empty()) haveReleased = true;
    return error;
}

PageRunHooks releasedContentHooks() {
    PageRunHooks hooks;
    if (haveReleased) {
        hooks.makeRuntime = [](DemoRuntime::TitleSink title) {
            return std::make_unique<DemoRuntime>(std::move(title), &released());  // copies the files
        };
    }
    return hooks;
}

}  // namespace zemb
