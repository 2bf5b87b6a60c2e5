// Content read from a directory at run time, laid out as content/ is:
//   textures/group0.zsrc … group3.zsrc   (or groupN.bin, assembled)
//   scenes/part1.zsrc … part6.zsrc       (or partN.bin)
//   music/*.xm                           (or music/score.txt, through the module generator)
// A file that is missing falls back to the embedded one, so an author may
// override a single scene. Nothing reaches the demo unchecked: every problem
// is reported as "FILE:LINE: reason" or "FILE: reason".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/demo_content.h"

namespace zemb {

// The three kinds of item a content directory holds.
enum class ContentItem { TextureGroup, Scene, Music };

// The bytes of every content item, owned, in the layouts the demo embeds.
struct ContentFiles {
    std::array<std::vector<std::uint8_t>, kTextureGroupCount> groups;  // stream, then keep list
    std::array<std::vector<std::uint8_t>, kPartCount> scenes;
    std::vector<std::uint8_t> module;
    // The file each item came from ("" when embedded).
    std::array<std::string, kTextureGroupCount> groupSources;
    std::array<std::string, kPartCount> sceneSources;
    std::string moduleSource;

    // The groups and scenes as DemoContent takes them (spans into this object).
    ContentStreams streams() const;
};

// The embedded content as owned bytes.
ContentFiles embeddedContentFiles();

// One item read from the directory. `bytes` is left alone on failure or
// when the file is absent (then `found` is false and the embedded one stays).
struct ItemLoad {
    bool found = false;
    std::string source;  // the file read
    std::string error;   // "" when the item is sound
};
ItemLoad loadTextureGroupFile(const std::string& dir, int group, std::vector<std::uint8_t>& bytes);
ItemLoad loadSceneFile(const std::string& dir, int part, std::vector<std::uint8_t>& bytes);
ItemLoad loadMusicFile(const std::string& dir, std::vector<std::uint8_t>& bytes);

// Everything, with the embedded content for what is missing. `errors` holds
// every problem found; the content is only fit for the demo when it is empty.
struct ContentLoad {
    ContentFiles files;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};
ContentLoad loadContentDirectory(const std::string& dir);

// "" when the music player loads `module`, else its reason (the check of music/*.xm).
std::string checkModuleBytes(const std::vector<std::uint8_t>& module);

// "" when the kept images of all four groups fit the store (ten), else the reason.
std::string checkKeptImageTotal(const ContentFiles& files, const std::string& dir);

// What the loader sees at a path: a regular file (with its size and last
// write time, in the system's own units: for noticing a change), a directory,
// or neither (absent, unreadable, or another kind).
struct PathInfo {
    bool file = false;
    bool directory = false;
    std::uint64_t size = 0;
    std::int64_t time = 0;
};
PathInfo pathInfo(const std::string& path);

// The files of the directory that content may come from, existing or not
// (what a watcher looks at).
std::vector<std::string> contentFilePaths(const std::string& dir);

}  // namespace zemb
