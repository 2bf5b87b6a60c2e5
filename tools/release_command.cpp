// zembtool release: a copy of the demo program with a content directory inside
// (content/released_content.h has the layout).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "content/content_dir.h"
#include "content/released_content.h"
#include "platform/system/file_system.h"
#include "platform/system/program_file.h"
#include "tools/command.h"

#if defined(_WIN32)
#include <process.h>
// The process id goes into the temporary file name, so two releases to the same output at once do
// not write the same temporary file.
#define ZEMB_PROCESS_ID _getpid
#else
#include <unistd.h>
#define ZEMB_PROCESS_ID getpid
#endif

namespace zemb::tool {

namespace {

constexpr const char* kUsage =
    "usage: zembtool release CONTENT_DIR --out FILE [--windows] [--program PATH]\n\n"
    "Writes a copy of the demo program with the content of CONTENT_DIR inside it. The\n"
    "released file plays that content with no --content; its other options work as\n"
    "usual (--windowed, --capture, --headless, ...), and --content DIR given to it\n"
    "still wins over the content inside. The content is checked first exactly as\n"
    "'zemb --content DIR' checks it: problems are listed and nothing is written.\n\n"
    "  --out FILE      the released program (an existing file is replaced); written\n"
    "                  to a temporary file beside it, then renamed, and made executable\n"
    "  --windows       release the Windows program (zemb.exe) instead of zemb\n"
    "  --program PATH  the program to copy (default: zemb, or zemb.exe, beside\n"
    "                  zembtool). A released program may be given: its content is\n"
    "                  replaced, not added to\n\n"
    "Prints {\"out\",\"program\",\"programBytes\",\"contentBytes\",\"items\"} as JSON.\n"
    "Exit status 2 for bad content or a missing or wrong program, 1 when writing fails.\n";

constexpr const char* kName = "release";

// Compares the last four characters of the tool's own path with ".exe", ignoring case. A path
// shorter than four characters is compared whole.
bool isWindowsHost(const std::string& self) {
    std::string tail = self.size() >= 4 ? self.substr(self.size() - 4) : self;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".exe";
}

// True when the first `size` bytes equal `magic`, and false for a file shorter than that.
bool startsWith(const std::vector<std::uint8_t>& bytes, const char* magic, std::size_t size) {
    return bytes.size() >= size && std::equal(magic, magic + size, bytes.begin(),
                                              [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Writes `parts` to `path` through a temporary file in the same folder and a
// rename, so that a failure leaves no half-written file; "" or the reason.
std::string writeReleased(const std::string& path, const std::vector<std::uint8_t>& program, std::size_t programBytes,
                          const std::vector<std::uint8_t>& payload) {
    // The temporary file sits beside `path`, so the final rename stays within one folder.
    const std::string temporary = path + ".release-" + std::to_string(ZEMB_PROCESS_ID()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + temporary;
        out.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(programBytes));
        out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
        out.close();  // a failed final flush (a full disk) is a failed write
        if (out.fail()) {
            removeFile(temporary);
            return "cannot write " + temporary;
        }
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // Sets rwxr-xr-x. Failure here, as at every later step, removes the temporary file so nothing
    // is left behind.
    fs::permissions(temporary,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
    if (ec) {
        removeFile(temporary);
        return "cannot make " + temporary + " executable: " + ec.message();
    }
    std::string reason;
    // Per the usage text an existing output file is replaced; if the rename fails, the target is
    // left as it was and the temporary file is removed.
    if (!renameFile(temporary, path, &reason)) {
        removeFile(temporary);
        return "cannot write " + path + ": " + reason;
    }
    return {};
}

int runRelease(const Args& args) {
    // The content directory must come first; an option in its place is refused before the other
    // arguments are checked.
    if (args[0].rfind("--", 0) == 0) return usageError(kName, "needs a content directory first");
    if (std::string error = checkArguments(args, 1, {"--out", "--program"}, {"--windows"}, 0); !error.empty())
        return usageError(kName, error);
    const std::string* out = optionValue(args, "--out");
    if (!out || out->empty()) return usageError(kName, "needs --out FILE");
    const std::string& dir = args[0];

    const std::string self = programFilePath();
    // The Windows program is chosen either by --windows or by the tool itself being an .exe.
    const bool windows = hasFlag(args, "--windows") || isWindowsHost(self);
    const char* programName = windows ? "zemb.exe" : "zemb";
    std::string program;
    if (const std::string* given = optionValue(args, "--program")) {
        program = *given;
    } else {
        if (self.empty()) return usageError(kName, "cannot tell where zembtool is: name the program with --program PATH");
        program = joinPath(parentDirectory(self), programName);
    }
    if (!fileExists(program))
        return usageError(kName, "no program to copy at " + program + " (build " + programName +
                                     ", or name it with --program PATH)");

    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(program, bytes)) return usageError(kName, unreadable(program));
    // Checks the file's magic bytes: "MZ" for a Windows program, or 0x7f followed by "ELF" for a
    // Linux one.
    if (windows ? !startsWith(bytes, "MZ", 2) : !startsWith(bytes, "\x7f" "ELF", 4))
        return usageError(kName, program + " is not a " + (windows ? "Windows" : "Linux") + " program" +
                                     (windows ? "" : " (add --windows to release zemb.exe)"));
    // Looks for content released earlier by reading ranges from the program bytes already in
    // memory.
    const ReleasedContent earlier = findReleasedContent(
        bytes.size(), [&bytes](std::uint64_t offset, std::size_t count, std::uint8_t* into) {
            // Testing offset first keeps `bytes.size() - offset` from wrapping, so a range past
            // the end is refused, never read.
            if (offset > bytes.size() || count > bytes.size() - offset) return false;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, into);
            return true;
        });
    // A program whose earlier released content is damaged is refused instead of being released
    // again.
    if (earlier.state == ReleasedContent::State::Damaged)
        return usageError(kName, program + ": " + earlier.problem + " (give the program as built)");

    // The content is checked before anything is written. Each problem gets its own line, and the
    // exit status is the usage status (2).
    const ContentLoad load = loadContentDirectory(dir);
    if (!load.ok()) {
        for (const std::string& error : load.errors) std::fprintf(stderr, "%s\n", printable(error).c_str());
        std::fprintf(stderr, "zembtool release: the content in %s has %zu problem%s; nothing was released\n",
                     printable(dir).c_str(), load.errors.size(), load.errors.size() == 1 ? "" : "s");
        return kExitUsage;
    }

    const std::vector<std::uint8_t> payload = releasePayload(load.files);
    // Only this many of the program's bytes are written before the new payload. Per the usage
    // text, giving an already released program replaces its content instead of adding to it.
    const auto programBytes = static_cast<std::size_t>(earlier.programBytes);
    if (std::string error = writeReleased(*out, bytes, programBytes, payload); !error.empty()) {
        std::fprintf(stderr, "zembtool release: %s\n", printable(error).c_str());
        return kExitFailure;
    }

    nlohmann::json j;
    j["out"] = *out;
    j["program"] = program;
    j["programBytes"] = programBytes;
    j["contentBytes"] = payload.size();
    j["items"] = nlohmann::json::array();
    // Items list the non-empty sources in order: groups, then scenes, then the module.
    for (const auto& source : load.files.groupSources)
        if (!source.empty()) j["items"].push_back(source);
    for (const auto& source : load.files.sceneSources)
        if (!source.empty()) j["items"].push_back(source);
    if (!load.files.moduleSource.empty()) j["items"].push_back(load.files.moduleSource);
    // The replace handler keeps dump from throwing on invalid UTF-8 in paths or sources.
    std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

}  // namespace

ZEMB_TOOL_COMMAND("release", "a copy of the demo program with a content directory inside", kUsage, runRelease);

}  // namespace zemb::tool
