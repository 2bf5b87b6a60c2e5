/*
 * Decides whether a --capture path may be written and prepares it, before rendering starts. Name
 * tests tell a folder from an .mp4 file, and a capture's own files (frames, music.wav, .partial
 * temporaries) from anything else. prepareFrameFolder creates only the last missing level, refuses
 * a non-empty folder unless forced, and then deletes just the capture's own files.
 * prepareVideoDestination checks the .mp4's parent folder the same way.
 */
#include "app/run/capture_paths.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/system/file_system.h"
#include "platform/system/counted.h"

namespace zemb {

namespace {

// Where the last level of `path` starts (0 when it has no separator).
std::size_t lastLevelStart(const std::string& path) {
    // Scans backwards and returns the index just after the last separator, e.g. 4 for "a/b/c.mp4".
    for (std::size_t i = path.size(); i > 0; --i)
        if (isPathSeparator(path[i - 1])) return i;
    return 0;
}

std::string lastComponent(const std::string& path) {
    const std::string trimmed = withoutTrailingSeparator(path);
    // Trimming first makes "out/" yield "out" rather than an empty name.
    return trimmed.substr(lastLevelStart(trimmed));
}

bool endsWithMp4(const std::string& path) {
    // The match is case-sensitive: "clip.MP4" is not treated as a video.
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".mp4") == 0;
}

bool allDigits(const std::string& text) {
    // An empty run of digits is rejected, so "frame_.png" is not a frame name.
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool isFrameName(const std::string& name) {
    constexpr std::size_t kPrefix = 6, kSuffix = 4;  // "frame_", ".png"
    // The length test needs at least one character between the prefix and suffix, e.g.
    // "frame_00012.png".
    return name.size() > kPrefix + kSuffix && name.compare(0, kPrefix, "frame_") == 0 &&
           name.compare(name.size() - kSuffix, kSuffix, ".png") == 0 &&
           allDigits(name.substr(kPrefix, name.size() - kPrefix - kSuffix));
}

// The folder OUT's last level goes in must exist: only that level is made.
bool parentExists(const std::string& path, std::string& error) {
    const std::string parent = parentDirectory(path);
    if (isDirectory(parent)) return true;
    error = "the folder " + parent + " does not exist (--capture creates only the last folder level of " + path + ")";
    return false;
}

bool writable(const std::string& folder, std::string& error) {
    std::string why;
    if (directoryIsWritable(folder, &why)) return true;
    error = "cannot write in " + folder + ": " + why;
    return false;
}

// Makes `folder` when it is missing, only its last level; false with a message otherwise.
bool ensureFolder(const std::string& folder, std::string& error) {
    if (isDirectory(folder)) return true;
    if (!parentExists(folder, error)) return false;
    std::string why;
    if (makeDirectory(folder, &why)) return true;
    error = "cannot make the folder " + folder + ": " + why;
    return false;
}

}  // namespace

std::string captureOutProblem(const std::string& out) {
    if (endsWithMp4(out)) return {};
    const std::string name = lastComponent(out);
    const auto dot = name.find_last_of('.');
    // A name with no dot, a leading dot, or "..", counts as a folder; "shots.v2" is refused with
    // ".v2".
    if (dot == std::string::npos || dot == 0 || name == "..") return {};  // a folder (or a hidden one)
    return "--capture " + out + ": a capture is a folder (PNG frames and music.wav) or a file ending in .mp4, not '" +
           name.substr(dot) + "'";
}

bool isCaptureFile(const std::string& name) {
    if (name == "music.wav") return true;
    if (isFrameName(name)) return true;
    const std::string partialSuffix = ".partial";
    // Matches "." + frame name + ".partial", e.g. ".frame_00003.png.partial".
    return name.size() > partialSuffix.size() + 1 && name[0] == '.' &&
           name.compare(name.size() - partialSuffix.size(), partialSuffix.size(), partialSuffix) == 0 &&
           isFrameName(name.substr(1, name.size() - 1 - partialSuffix.size()));
}

std::string captureFramePath(const std::string& folder, long long index) {
    char name[40];
    // Indices past 99999 simply get more digits, which isFrameName still accepts.
    std::snprintf(name, sizeof name, "frame_%05lld.png", index);
    return joinPath(folder, name);
}

std::string partialPath(const std::string& finalPath) {
    const std::size_t start = lastLevelStart(finalPath);
    // "out/v.mp4" becomes "out/.v.mp4.partial", in the same folder so a rename can finish it.
    return finalPath.substr(0, start) + "." + finalPath.substr(start) + ".partial";
}

bool prepareFrameFolder(const std::string& given, bool force, std::string& error) {
    const std::string folder = withoutTrailingSeparator(given);
    if (pathExists(folder) && !isDirectory(folder)) {
        error = "--capture " + folder + " exists and is not a folder";
        return false;
    }
    if (!ensureFolder(folder, error)) return false;
    std::vector<std::string> ours, others;
    for (const std::string& name : directoryEntries(folder)) (isCaptureFile(name) ? ours : others).push_back(name);
    // Without force, any entry at all refuses the folder. With force, a folder that also holds
    // other files is still accepted.
    if (!force && !(ours.empty() && others.empty())) {
        const std::size_t entries = ours.size() + others.size();
        error = folder + " is not empty (" + counted(static_cast<long long>(entries), "entry", "entries") +
                "): give an empty or new folder, or --force to replace the frames of an earlier capture";
        return false;
    }
    // Only the capture's own files are removed; other entries stay in place.
    for (const std::string& name : ours) removeFile(joinPath(folder, name));
    return writable(folder, error);
}

bool prepareVideoDestination(const std::string& out, std::string& error) {
    const std::string folder = parentDirectory(out);
    // A folder whose name ends in .mp4 cannot become the video.
    if (isDirectory(out)) {
        error = "--capture " + out + " is a folder";
        return false;
    }
    if (!ensureFolder(folder, error)) return false;
    return writable(folder, error);
}

}  // namespace zemb
