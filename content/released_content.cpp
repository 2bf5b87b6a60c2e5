/*
 * Packs content items into a payload with a checksummed trailer that can be appended to the
 * program, and reads it back from the end of a file. releasePayload writes what
 * findReleasedContent parses. Both rely on itemBytes, itemSource and itemName agreeing on one item
 * order. findReleasedContent checks sizes, lengths and the CRC before trusting any field.
 * checkReleasedContent then runs the same per-item checks a content directory gets, on the carried
 * items only.
 */
#include "content/released_content.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "content/registry/register_operators.h"
#include "scene/scene_check.h"
#include "texture/group_file.h"

namespace zemb {

namespace {

constexpr char kMagic[8] = {'Z', 'E', 'M', 'B', 'R', 'E', 'L', '1'};
constexpr std::uint32_t kFormatVersion = 1;
// Each item is a content file of at most 64 MiB (the limit of --content DIR).
constexpr std::uint64_t kMaxItemBytes = 64u << 20;
// The largest payload accepted: the count, then eleven items each with a length and at most 64
// MiB, which comes to 738,197,552 bytes.
constexpr std::uint64_t kMaxPayloadBytes = 4 + kReleaseItemCount * (4 + kMaxItemBytes);

// Writes the lowest byte first. For example, 0x0201 written in 4 bytes appends 01 02 00 00.
void putLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Reads from the last byte down, shifting left each time, so at[0] ends up as the lowest byte. For
// example, 01 02 gives 0x0201.
std::uint64_t getLe(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// The items in payload order (ContentFiles const or not), with their names in a content directory.
template <class Files>
auto* itemBytes(Files& files, std::uint32_t item) {
    // Payload order is groups 0..3, then scenes 0..5, then the module. For example, item 5 is
    // scenes[1], which itemName calls scenes/part2. Being a template, this returns a const pointer
    // for const files and a mutable one otherwise.
    if (item < kTextureGroupCount) return &files.groups[item];
    if (item < kTextureGroupCount + kPartCount) return &files.scenes[item - kTextureGroupCount];
    return &files.module;
}

template <class Files>
auto* itemSource(Files& files, std::uint32_t item) {
    if (item < kTextureGroupCount) return &files.groupSources[item];
    if (item < kTextureGroupCount + kPartCount) return &files.sceneSources[item - kTextureGroupCount];
    return &files.moduleSource;
}

std::string itemName(std::uint32_t item) {
    if (item < kTextureGroupCount) return "textures/group" + std::to_string(item);
    if (item < kTextureGroupCount + kPartCount) return "scenes/part" + std::to_string(item - kTextureGroupCount + 1);
    return "music";
}

// Every failure returns through here, so a Damaged result carries no files and no carried flags.
ReleasedContent damaged(std::string problem) {
    ReleasedContent r;
    r.state = ReleasedContent::State::Damaged;
    r.problem = std::move(problem);
    return r;
}

}  // namespace

// Table-driven and one byte at a time. The 256-entry table is built once, on the first call.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// An item with an empty source is written with length 0, so the reading program keeps its embedded
// item. The length and CRC cover only the count and the items. With nothing carried, the payload
// is 4 + 11×4 = 48 bytes, and the trailer makes the output 80 bytes.
std::vector<std::uint8_t> releasePayload(const ContentFiles& files) {
    std::vector<std::uint8_t> out;
    putLe(out, kReleaseItemCount, 4);
    for (std::uint32_t i = 0; i < kReleaseItemCount; ++i) {
        const bool carried = !itemSource(files, i)->empty();
        const std::vector<std::uint8_t>& bytes = *itemBytes(files, i);
        putLe(out, carried ? bytes.size() : 0, 4);
        if (carried) out.insert(out.end(), bytes.begin(), bytes.end());
    }
    const std::uint64_t length = out.size();
    const std::uint32_t crc = crc32(out.data(), out.size());
    out.insert(out.end(), kMagic, kMagic + 8);
    putLe(out, length, 8);
    putLe(out, crc, 4);
    putLe(out, kFormatVersion, 4);
    out.insert(out.end(), kMagic, kMagic + 8);
    return out;
}

ReleasedContent findReleasedContent(std::uint64_t fileSize, const FileReader& read) {
    ReleasedContent none;
    none.programBytes = fileSize;
    // Enough of the end to hold a trailer and to see one cut anywhere inside.
    const std::size_t tailBytes = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 2 * kReleaseTrailerBytes - 1));
    // A file shorter than the window is read whole.
    std::vector<std::uint8_t> tail(tailBytes);
    if (tailBytes > 0 && !read(fileSize - tailBytes, tailBytes, tail.data())) return damaged("the file cannot be read");
    const auto magicAt = [&](std::size_t at) { return std::memcmp(tail.data() + at, kMagic, 8) == 0; };
    // If there is no closing mark at the very end, an opening mark anywhere in the tail means a
    // cut trailer. No mark at all means nothing was appended, and the result is None with
    // programBytes equal to the file size.
    if (tailBytes < kReleaseTrailerBytes || !magicAt(tailBytes - 8)) {
        for (std::size_t at = 0; at + 8 <= tailBytes; ++at)
            if (magicAt(at)) return damaged("the file ends inside the trailer of its content (cut short)");
        return none;
    }
    const std::uint8_t* trailer = tail.data() + tailBytes - kReleaseTrailerBytes;
    // The closing mark matched, so the trailer should open 32 bytes from the end. Fields follow at
    // offsets 8 (length), 16 (CRC) and 20 (version).
    if (std::memcmp(trailer, kMagic, 8) != 0) return damaged("the trailer of its content is damaged or cut short");
    const std::uint64_t length = getLe(trailer + 8, 8);
    const auto crc = static_cast<std::uint32_t>(getLe(trailer + 16, 4));
    const auto version = static_cast<std::uint32_t>(getLe(trailer + 20, 4));
    if (version != kFormatVersion)
        return damaged("its content is in format " + std::to_string(version) + "; this program reads format " +
                       std::to_string(kFormatVersion));
    // The payload must fit in the bytes ahead of the trailer. This is checked before any buffer of
    // that length is made.
    const std::uint64_t before = fileSize - kReleaseTrailerBytes;
    if (length > before)
        return damaged("its content's length (" + std::to_string(length) + " bytes) is more than the file holds (cut short?)");
    // At least 4 bytes are needed to hold the item count.
    if (length > kMaxPayloadBytes || length < 4) return damaged("its content's length (" + std::to_string(length) + " bytes) is wrong");
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(length));
    if (!read(before - length, payload.size(), payload.data())) return damaged("the file cannot be read");
    // The whole payload is verified before any item length inside it is used.
    if (crc32(payload.data(), payload.size()) != crc) return damaged("the checksum of its content does not match");

    const std::uint8_t* at = payload.data();
    const std::uint8_t* const end = at + payload.size();
    if (getLe(at, 4) != kReleaseItemCount) return damaged("its content holds " + std::to_string(getLe(at, 4)) + " items, not " +
                                                          std::to_string(kReleaseItemCount));
    at += 4;
    ReleasedContent found;
    found.state = ReleasedContent::State::Found;
    // The program's own bytes end where the payload begins.
    found.programBytes = before - length;
    // Starting from the embedded files means items of length 0 keep their embedded bytes. Carried
    // items get their directory name as source, so releasePayload would carry them again.
    found.files = embeddedContentFiles();
    for (std::uint32_t i = 0; i < kReleaseItemCount; ++i) {
        // Comparisons use the bytes remaining (end - at), so a large item length cannot move the
        // pointer past the buffer.
        if (end - at < 4) return damaged("its content ends before item " + itemName(i));
        const std::uint64_t size = getLe(at, 4);
        at += 4;
        if (static_cast<std::uint64_t>(end - at) < size) return damaged("item " + itemName(i) + " runs past the end of its content");
        found.carried.push_back(size > 0);
        if (size > 0) {
            itemBytes(found.files, i)->assign(at, at + size);
            *itemSource(found.files, i) = itemName(i);
        }
        at += size;
    }
    // Bytes left over after the eleventh item are a fault as well, even though the checksum
    // matched.
    if (at != end) return damaged(std::to_string(end - at) + " bytes follow the last item of its content");
    return found;
}

std::vector<std::string> checkReleasedContent(const ReleasedContent& found, const std::string& file) {
    std::vector<std::string> problems;
    if (found.state != ReleasedContent::State::Found) return problems;
    registerAllOperatorsOnce();
    // Also bounded by carried's size, since a result not built by findReleasedContent may have
    // fewer flags.
    for (std::uint32_t i = 0; i < kReleaseItemCount && i < found.carried.size(); ++i) {
        if (!found.carried[i]) continue;
        const std::vector<std::uint8_t>& bytes = *itemBytes(found.files, i);
        std::string reason;
        if (i < kTextureGroupCount) {
            reason = parseGroupFile(bytes).error;
        } else if (i < kTextureGroupCount + kPartCount) {
            const std::vector<SceneProblem> scene = checkScene(bytes.data(), bytes.size());
            if (!scene.empty()) reason = problemText(scene.front());
        } else {
            reason = checkModuleBytes(bytes);
        }
        if (!reason.empty()) problems.push_back(file + ": " + itemName(i) + ": " + reason);
    }
    // The shared kept-image total is checked only when every item passed alone. An empty directory
    // is passed, as the items have no directory.
    if (problems.empty())
        if (std::string kept = checkKeptImageTotal(found.files, ""); !kept.empty()) problems.push_back(file + ": " + kept);
    return problems;
}

}  // namespace zemb
