/*
 * Gathers the demo's content from a directory, on top of the embedded copies. loadContentDirectory
 * starts from embeddedContentFiles and lets a file on disk replace a texture group, a scene or the
 * music only when it loads and passes its checks; each failure is collected as text. Groups and
 * scenes come from NAME.zsrc, assembled and checked, or else from NAME.bin. Music comes from the
 * one .xm in music, or else from music/score.txt composed into a module, and the player test-loads
 * either one. pathInfo hides the platform's file query, and the total of kept images is checked
 * last.
 */
#include "content/content_dir.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "content/asm/content_asm.h"
#include "content/embedded.h"
#include "content/registry/register_operators.h"
#include "content/score/score.h"
#include "content/source_check.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "scene/scene_check.h"
#include "texture/group_file.h"

namespace zemb {

namespace {

// 64 MiB; readBytes refuses larger files before opening them.
constexpr std::uint64_t kMaxContentFileBytes = 64u << 20;

#ifdef _WIN32
constexpr char kSeparator = '\\';
bool isSeparator(char c) { return c == '/' || c == '\\'; }
#else
constexpr char kSeparator = '/';
bool isSeparator(char c) { return c == '/'; }
#endif

// The loader reads modules through one process-wide source: one check at a time.
std::mutex& moduleCheckMutex() {
    static std::mutex mutex;
    return mutex;
}

bool isFile(const std::string& path) { return pathInfo(path).file; }

// Reads a whole file; "" or the reason it could not be read.
std::string readBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // Directories, devices and missing paths all fail the regular-file test and report "cannot
    // read".
    const PathInfo info = pathInfo(path);
    if (!info.file) return path + ": cannot read the file";
    if (info.size > kMaxContentFileBytes) return path + ": file too large";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return path + ": cannot read the file";
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(info.size));
    std::uint8_t chunk[16384];
    // Reads 16 KiB chunks until fread returns 0; ferror then tells a read failure from the end of
    // the file.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return path + ": cannot read the file";
    return {};
}

// The source beside the assembled file: NAME.zsrc first, then NAME.bin.
std::string pickSource(const std::string& stem) {
    // For a stem such as "dir/textures/group0", the .zsrc wins when both files exist.
    if (isFile(stem + ".zsrc")) return stem + ".zsrc";
    if (isFile(stem + ".bin")) return stem + ".bin";
    return {};
}

// The size check needs more than 5 characters, so a name that is only ".zsrc" is not a source.
bool isSource(const std::string& path) { return path.size() > 5 && path.compare(path.size() - 5, 5, ".zsrc") == 0; }

// Reads a .bin as it is, or assembles and checks a .zsrc of the given kind
// (its problems at their lines); "" or the error.
std::string readStream(const std::string& path, contentasm::StreamKind kind, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> bytes;
    if (auto error = readBytes(path, bytes); !error.empty()) return error;
    if (!isSource(path)) {
        out = std::move(bytes);
        return {};
    }
    // Only the first problem is reported.
    SourceCheck check = checkSource(std::string(bytes.begin(), bytes.end()), kind);
    if (!check.ok()) return sourceProblemText(path, check.problems.front());
    out = std::move(check.result.bytes);
    return {};
}

// `relative` inside `dir`, joined with the system's separator; on Windows every
// '/' becomes '\'. As a path joins: no separator after one already there, nor
// after a bare drive ("C:" + "music" is "C:music").
std::string inDir(const std::string& dir, const std::string& relative) {
    std::string joined = dir;
#ifdef _WIN32
    const bool bareDrive = dir.size() == 2 && dir[1] == ':';
#else
    const bool bareDrive = false;
#endif
    // "content" + "scenes/part1" gives "content/scenes/part1", and "content/" gets no second
    // separator; on Windows "C:" + "music" gives "C:music".
    if (!joined.empty() && !isSeparator(joined.back()) && !bareDrive) joined += kSeparator;
    joined += relative;
    if (kSeparator != '/') std::replace(joined.begin(), joined.end(), '/', kSeparator);
    return joined;
}

std::string groupStem(const std::string& dir, int group) {
    return inDir(dir, "textures/group" + std::to_string(group));
}

std::string sceneStem(const std::string& dir, int part) {
    // part is zero-based and the files are one-based: part 0 reads scenes/part1.
    return inDir(dir, "scenes/part" + std::to_string(part + 1));
}

bool endsWith(const std::string& text, const char* tail) {
    const std::size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The .xm files of DIR/music, sorted (a name that is only ".xm" has no extension).
std::vector<std::string> moduleFiles(const std::string& dir) {
    std::vector<std::string> found;
    const std::string music = inDir(dir, "music");
    if (DIR* listing = ::opendir(music.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            // endsWith compares case by case, so "SONG.XM" is not listed.
            if (name.size() <= 3 || !endsWith(name, ".xm")) continue;
            const std::string path = music + kSeparator + name;
            if (isFile(path)) found.push_back(path);
        }
        ::closedir(listing);
    }
    // Sorted, so the order does not depend on readdir.
    std::sort(found.begin(), found.end());
    return found;
}

// "" when the loader accepts the module, else its reason.
std::string checkModule(const std::vector<std::uint8_t>& bytes) {
    // The size must fit the int32 that setModuleSource takes.
    if (bytes.size() > 0x7FFFFFFF) return "file too large";
    // The source and the callbacks are process-wide, so the lock is held from setting them through
    // loading and freeing the song.
    std::lock_guard lock(moduleCheckMutex());
    setModuleSource(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    installMemoryFileCallbacks();
    std::string reason;
    Song* song = loadSong(nullptr, reason);
    // loadSong may fail without a reason, and then a general message stands in.
    if (!song) return reason.empty() ? "not a module the player can load" : reason;
    freeSong(song);
    return {};
}

std::string composeScore(const std::string& path, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> text;
    if (auto error = readBytes(path, text); !error.empty()) return error;
    try {
        out = xmgen::writeXm(xmgen::composeModule(std::string(text.begin(), text.end())));
    } catch (const xmgen::ScoreError& e) {
        // Gives "path:line: message", with the line taken from the score.
        return path + ":" + std::to_string(e.line) + ": " + e.what();
    }
    return {};
}

}  // namespace

PathInfo pathInfo(const std::string& path) {
    PathInfo info;
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return info;
    info.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Devices count as neither files nor directories.
    info.file = !info.directory && !(data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE);
    if (info.file) {
        info.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        // On Windows the time is a FILETIME in 100-nanosecond ticks; on POSIX it is nanoseconds
        // since the epoch. Times compare only on one platform.
        info.time = static_cast<std::int64_t>((std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                              data.ftLastWriteTime.dwLowDateTime);
    }
#else
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return info;
    info.directory = S_ISDIR(st.st_mode);
    info.file = S_ISREG(st.st_mode);
    if (info.file) {
        info.size = static_cast<std::uint64_t>(st.st_size);
        info.time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
#endif
    return info;
}

ContentStreams ContentFiles::streams() const {
    registerAllOperatorsOnce();  // the group reader knows the texture operators by their classes
    ContentStreams s;
    for (int g = 0; g < kTextureGroupCount; ++g) {
        const GroupFile file = parseGroupFile(groups[g]);
        s.textureGroups[g] = file.group;
    }
    // Each stream points into this object's scene vectors, so they must stay alive and unchanged
    // while the streams are used.
    for (int p = 0; p < kPartCount; ++p) s.scenes[p] = {scenes[p].data(), scenes[p].size()};
    return s;
}

ContentFiles embeddedContentFiles() {
    ContentFiles files;
    for (int g = 0; g < kTextureGroupCount; ++g) {
        const EmbeddedBytes b = textureGroupFile(g);
        files.groups[g].assign(b.data, b.data + b.size);
    }
    for (int p = 0; p < kPartCount; ++p) {
        const EmbeddedBytes b = sceneStream(p);
        files.scenes[p].assign(b.data, b.data + b.size);
    }
    const EmbeddedBytes m = moduleBytes();
    files.module.assign(m.data, m.data + m.size);
    return files;
}

ItemLoad loadTextureGroupFile(const std::string& dir, int group, std::vector<std::uint8_t>& bytes) {
    ItemLoad load;
    // No source means found stays false, and the caller keeps the embedded bytes.
    load.source = pickSource(groupStem(dir, group));
    if (load.source.empty()) return load;
    load.found = true;
    std::vector<std::uint8_t> read;
    load.error = readStream(load.source, contentasm::StreamKind::TextureGroup, read);
    if (!load.error.empty()) return load;
    registerAllOperatorsOnce();
    // Parsing checks the group whether it came from .zsrc or .bin.
    const GroupFile file = parseGroupFile(read);
    if (!file.error.empty()) {
        load.error = load.source + ": " + file.error;
        return load;
    }
    // bytes are replaced only on success, so a failed item keeps its embedded copy.
    bytes = std::move(read);
    return load;
}

ItemLoad loadSceneFile(const std::string& dir, int part, std::vector<std::uint8_t>& bytes) {
    ItemLoad load;
    load.source = pickSource(sceneStem(dir, part));
    if (load.source.empty()) return load;
    load.found = true;
    std::vector<std::uint8_t> read;
    load.error = readStream(load.source, contentasm::StreamKind::Scene, read);
    if (!load.error.empty()) return load;
    registerAllOperatorsOnce();
    const std::vector<SceneProblem> problems =
        isSource(load.source) ? std::vector<SceneProblem>{} : checkScene(read.data(), read.size());
    if (!problems.empty()) {
        load.error = load.source + ": " + problemText(problems.front());
        return load;
    }
    bytes = std::move(read);
    return load;
}

ItemLoad loadMusicFile(const std::string& dir, std::vector<std::uint8_t>& bytes) {
    ItemLoad load;
    const std::vector<std::string> modules = moduleFiles(dir);
    const std::string score = inDir(dir, "music/score.txt");
    // Two or more .xm files are an error even when score.txt exists.
    if (modules.size() > 1) {
        load.found = true;
        load.source = inDir(dir, "music");
        load.error = load.source + ": more than one .xm file (keep one module there)";
        return load;
    }
    std::vector<std::uint8_t> read;
    if (modules.size() == 1) {
        load.source = modules.front();
        load.error = readBytes(load.source, read);
    } else if (isFile(score)) {
        load.source = score;
        load.error = composeScore(score, read);
    } else {
        return load;
    }
    load.found = true;
    if (!load.error.empty()) return load;
    // An .xm read as it is and a composed score both go through the loader test.
    if (auto reason = checkModule(read); !reason.empty()) {
        load.error = load.source + ": " + reason;
        return load;
    }
    bytes = std::move(read);
    return load;
}

std::string checkModuleBytes(const std::vector<std::uint8_t>& module) { return checkModule(module); }

std::string checkKeptImageTotal(const ContentFiles& files, const std::string& dir) {
    registerAllOperatorsOnce();
    int kept = 0;
    for (const auto& group : files.groups) {
        // keepList[0] is the count; an empty list counts as zero.
        const auto keepList = parseGroupFile(group).group.keepList;  // count, then the slots
        if (!keepList.empty()) kept += keepList[0];
    }
    if (kept <= contentasm::kMaxKeptImages) return {};
    return inDir(dir, "textures") + ": the four groups keep " + std::to_string(kept) + " images; the demo has room for " +
           std::to_string(contentasm::kMaxKeptImages);
}

ContentLoad loadContentDirectory(const std::string& dir) {
    ContentLoad out;
    out.files = embeddedContentFiles();
    // A path that is not a directory yields the embedded files plus one error.
    if (!pathInfo(dir).directory) {
        out.errors.push_back(dir + ": not a directory");
        return out;
    }
    // An error is recorded, or on success the source path is noted; an item not found leaves its
    // source as it was.
    auto note = [&out](const ItemLoad& load, std::string& source) {
        if (!load.error.empty()) out.errors.push_back(load.error);
        else if (load.found) source = load.source;
    };
    for (int g = 0; g < kTextureGroupCount; ++g)
        note(loadTextureGroupFile(dir, g, out.files.groups[g]), out.files.groupSources[g]);
    for (int p = 0; p < kPartCount; ++p)
        note(loadSceneFile(dir, p, out.files.scenes[p]), out.files.sceneSources[p]);
    note(loadMusicFile(dir, out.files.module), out.files.moduleSource);
    // The kept-image total is checked only when every item loaded without error.
    if (out.errors.empty())
        if (auto error = checkKeptImageTotal(out.files, dir); !error.empty()) out.errors.push_back(error);
    return out;
}

std::vector<std::string> contentFilePaths(const std::string& dir) {
    std::vector<std::string> paths;
    // Both candidates for each item, in the order pickSource tries them.
    for (int g = 0; g < kTextureGroupCount; ++g) {
        paths.push_back(groupStem(dir, g) + ".zsrc");
        paths.push_back(groupStem(dir, g) + ".bin");
    }
    for (int p = 0; p < kPartCount; ++p) {
        paths.push_back(sceneStem(dir, p) + ".zsrc");
        paths.push_back(sceneStem(dir, p) + ".bin");
    }
    paths.push_back(inDir(dir, "music/score.txt"));
    // Lists only the .xm files present at the time of the call.
    for (const auto& m : moduleFiles(dir)) paths.push_back(m);
    return paths;
}

}  // namespace zemb
