// zembtool texture: runs texture groups from files and writes slot images or a
// contact sheet of the kept images.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/font/text_rasteriser.h"
#include "platform/image/png_writer.h"
#include "texture/group_file.h"
#include "texture/image_slot.h"
#include "content/registry/register_operators.h"
#include "texture/texture_group.h"
#include "texture/texture_store.h"
#include "tools/command.h"

namespace zemb::tool {
namespace {

// The command name used in every message of this file.
constexpr const char* kName = "texture";
// Registered with the command at the end of the file as its help text.
constexpr const char* kUsage =
    "usage: zembtool texture run GROUPFILE (--slot N | --kept K) --out FILE [--embedded-font]\n"
    "       zembtool texture sheet GROUPFILE... --out SHEET.png [--embedded-font]\n\n"
    "A GROUPFILE holds one texture group stream (operator count byte, then the\n"
    "operator records) followed by its keep list (count byte, slot bytes), which\n"
    "may be absent. Every record is checked before anything runs.\n\n"
    "run    runs the group into cleared slots and writes one image: slot N (0..29)\n"
    "       or the group's K-th kept image. FILE ending in .png gets an RGBA PNG;\n"
    "       ending in .raw gets the 262,144 bytes in the slot's memory order\n"
    "       (blue, green, red, alpha; row 0 first).\n"
    "sheet  runs the groups in order, as the texture build does, and writes all\n"
    "       kept images side by side (opaque), labelled with their texture numbers.\n\n"
    "  --embedded-font  draw text with the embedded face even if Impact is installed\n\n"
    "Prints a JSON summary. Exit status 0 on success, 2 on bad arguments or input,\n"
    "1 when the output cannot be written.\n";

// Layout of the sheet.
constexpr int kLabelHeight = 22, kGap = 8;

// slot and kept are -1 when not given; parsing rejects negative values, so -1 always means absent.
struct Options {
    std::vector<std::string> inputs;
    std::string out;
    // A value above the slot range is rejected by runVerb before any file is read.
    long slot = -1, kept = -1;
    bool embeddedFont = false;
};

// Returns kExitFailure and is used only for output that cannot be written; bad arguments and input
// go through usageError.
int fail(const std::string& message) {
    std::fprintf(stderr, "zembtool %s: %s\n", kName, message.c_str());
    return kExitFailure;
}

// Parses the arguments after the verb; returns an error message or "".
std::string parseOptions(const Args& args, Options& options) {
    // Starts at 1 because args[0] is the verb. Any argument not starting with '-', and a lone "-",
    // counts as an input file. A repeated option keeps its last value.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool needsValue = a == "--out" || a == "--slot" || a == "--kept";
        // Checks that a value follows before the branch below consumes it.
        if (needsValue && i + 1 >= args.size()) return a + " needs a value";
        if (a == "--out") {
            options.out = args[++i];
        } else if (a == "--slot" || a == "--kept") {
            long& target = a == "--slot" ? options.slot : options.kept;
            if (!parseInt(args[++i], target) || target < 0) return a + " needs a number of 0 or more";
        } else if (a == "--embedded-font") {
            options.embeddedFont = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else {
            options.inputs.push_back(a);
        }
    }
    if (options.inputs.empty()) return "no GROUPFILE given";
    if (options.out.empty()) return "--out FILE is required";
    return {};
}

// Reads and checks one group file; `bytes` must outlive the returned spans.
std::string loadGroup(const std::string& path, std::vector<std::uint8_t>& bytes, GroupFile& file) {
    // The path is added to a parse error so that, with several inputs, the failing file is named.
    if (!readFileBytes(path, bytes)) return unreadable(path);
    file = parseGroupFile(bytes);
    return file.error.empty() ? std::string() : path + ": " + file.error;
}

bool writeRaw(const std::string& path, const std::uint8_t* bytes, std::size_t size, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    // Both the write and the flush are checked, so a failed write is not reported as success.
    if (!out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size)) || !out.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

int runVerb(const Options& options) {
    if (options.inputs.size() != 1) return usageError(kName, "run takes one GROUPFILE");
    // Exactly one of --slot and --kept must be given: both absent or both present are rejected.
    if ((options.slot < 0) == (options.kept < 0)) return usageError(kName, "give either --slot N or --kept K");
    const bool png = endsWith(options.out, ".png");
    if (!png && !endsWith(options.out, ".raw")) return usageError(kName, "--out must end in .png or .raw");
    if (options.slot >= kSlotCount)
        return usageError(kName, "slot index " + std::to_string(options.slot) + " is not below 30");

    std::vector<std::uint8_t> bytes;
    GroupFile file;
    if (std::string error = loadGroup(options.inputs[0], bytes, file); !error.empty()) return usageError(kName, error);
    int slot = static_cast<int>(options.slot);
    if (options.kept >= 0) {
        // A keep list's first byte is its count and the slots follow. Without a keep list the
        // count is 0, so any --kept fails. Example: keep list {3, 5, 9, 12} with --kept 1 selects
        // slot 9.
        const long keptCount = file.hasKeepList ? file.group.keepList[0] : 0;
        if (options.kept >= keptCount)
            return usageError(kName, "kept image " + std::to_string(options.kept) + " does not exist: the group keeps " +
                                         std::to_string(keptCount));
        slot = file.group.keepList[1 + options.kept];
    }
    // The group runs only after the slot has been chosen, so argument errors fail without running
    // anything.
    const std::string runError = runGroupOperators(file.group);
    if (!runError.empty()) return usageError(kName, runError);

    const ImageSlot& image = imageSlot(slot);
    std::string error;
    bool ok;
    if (png) {
        // The slot holds blue, green, red, alpha; a PNG needs red, green, blue, alpha, so the
        // pixels are converted. The raw output is written in the slot's own order.
        std::vector<std::uint8_t> rgba(kImageBytes);
        bgraToRgba(image.bytes(), rgba.data(), kPixelCount);
        ok = writePng(options.out, kImageSize, kImageSize, rgba.data(), &error);
    } else {
        ok = writeRaw(options.out, image.bytes(), kImageBytes, error);
    }
    if (!ok) return fail(error);
    nlohmann::json summary = {{"out", options.out},  {"slot", slot},
                              {"format", png ? "png" : "raw"}, {"width", kImageSize},
                              {"height", kImageSize}, {"font", activeFace().family}};
    std::printf("%s\n", summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

// Paints image k with its label into the sheet (RGBA, `width` pixels per row).
void paintSheetCell(std::vector<std::uint8_t>& sheet, int width, int k, const ImageSlot& image) {
    // Cell k's left edge is kGap + k × (kImageSize + kGap): cells are kImageSize wide with kGap
    // between them and at the left.
    const int left = kGap + k * (kImageSize + kGap);
    std::vector<std::uint8_t> label(static_cast<std::size_t>(kImageSize) * kLabelHeight, 0);
    // The label is the cell's number, which is its index among the stored images. It is drawn into
    // a greyscale buffer as wide as the image.
    rasteriseText({std::to_string(k), 2, 2, kLabelHeight - 4}, label.data(), kImageSize, kLabelHeight);
    for (int y = 0; y < kLabelHeight; ++y)
        for (int x = 0; x < kImageSize; ++x) {
            std::uint8_t* p = &sheet[4 * (static_cast<std::size_t>(kGap + y) * width + left + x)];
            const std::uint8_t c = label[static_cast<std::size_t>(y) * kImageSize + x];
            // Taking the maximum with the grey background lightens it where the text covers it.
            // Alpha stays the 255 set at fill time.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::max<int>(p[0], c));
        }
    // The image is copied row by row beneath the label, converting from the slot's blue-first
    // order.
    for (int y = 0; y < kImageSize; ++y)
        bgraToRgba(image.bytes() + 4 * static_cast<std::size_t>(y) * kImageSize,
                   &sheet[4 * (static_cast<std::size_t>(kGap + kLabelHeight + y) * width + left)], kImageSize, true);
}

int sheetVerb(const Options& options) {
    if (options.slot >= 0 || options.kept >= 0) return usageError(kName, "sheet takes no --slot or --kept");
    if (!endsWith(options.out, ".png")) return usageError(kName, "--out must end in .png");
    std::vector<std::vector<std::uint8_t>> bytes(options.inputs.size());
    std::vector<GroupFile> files(options.inputs.size());
    int total = 0;
    // All files are read and parsed before any group runs, so a bad later file fails before work
    // is done.
    for (std::size_t g = 0; g < options.inputs.size(); ++g) {
        if (std::string error = loadGroup(options.inputs[g], bytes[g], files[g]); !error.empty())
            return usageError(kName, error);
        total += files[g].hasKeepList ? files[g].group.keepList[0] : 0;
    }
    // The kept images must fit the texture store; the message quotes its limit of 10.
    if (total > kTextureCount)
        return usageError(kName, "too many kept images: " + std::to_string(total) + " (at most 10)");
    if (total == 0) return usageError(kName, "the groups keep no images");

    // The store is cleared first. Groups then run in argument order, each appending its kept
    // images after the ones stored so far, as the texture build does.
    resetTextureStore();
    int stored = 0;
    for (const GroupFile& file : files) {
        if (std::string error = runGroupOperators(file.group); !error.empty()) return usageError(kName, error);
        stored = keepGroupImages(file.group, stored);
    }
    // One row of cells, with a kGap margin all round. Example: 2 images give a width of kGap + 2 ×
    // (kImageSize + kGap).
    const int width = kGap + total * (kImageSize + kGap), height = kLabelHeight + kImageSize + 2 * kGap;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 0);
    // Fills the whole sheet with opaque grey 40 before any cell is painted.
    for (std::size_t i = 0; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 40, sheet[i + 3] = 255;
    for (int k = 0; k < total; ++k) paintSheetCell(sheet, width, k, textureStore().images[k]);
    std::string error;
    if (!writePng(options.out, width, height, sheet.data(), &error)) return fail(error);
    nlohmann::json summary = {{"out", options.out}, {"images", total}, {"width", width}, {"height", height}};
    std::printf("%s\n", summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

int runTexture(const Args& args) {
    // The verb is checked before options are parsed, so an unknown verb is reported first.
    const std::string verb = args[0];
    if (verb != "run" && verb != "sheet") return usageError(kName, "unknown verb '" + verb + "' (run or sheet)");
    Options options;
    if (std::string error = parseOptions(args, options); !error.empty()) return usageError(kName, error);
    registerAllOperators();
    // Set before any group runs, so text drawn by operators uses the embedded face.
    if (options.embeddedFont) setFaceChoice(FaceChoice::EmbeddedOnly);
    return verb == "run" ? runVerb(options) : sheetVerb(options);
}

}  // namespace

// Registers the texture command with its one-line summary, the usage and runTexture as its entry
// point.
ZEMB_TOOL_COMMAND("texture", "run texture groups; write slot images or a sheet of kept images", kUsage, runTexture);

}  // namespace zemb::tool
