// Helpers shared by the music tests: loading modules written in code, and a
// clean process-wide mixer/channel state per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "music/loader.h"
#include "music/memory_file.h"
#include "music/mixer.h"
#include "music/output.h"
#include "music/xm_writer.h"

namespace zemb::test {

struct SongDeleter {
    void operator()(Song* song) const { freeSong(song); }
};
using SongPtr = std::unique_ptr<Song, SongDeleter>;

// Loads module bytes through the memory file operations.
inline SongPtr loadBytes(const std::vector<std::uint8_t>& bytes, std::string* reason = nullptr) {
    setModuleSource(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    installMemoryFileCallbacks();
    std::string why;
    SongPtr song(loadSong(nullptr, why));
    if (reason) *reason = why;
    return song;
}

inline SongPtr loadModule(const XmModule& module) {
    std::string reason;
    SongPtr song = loadBytes(writeXm(module), &reason);
    EXPECT_TRUE(song) << reason;
    return song;
}

// A fresh mixer configured for 44,100 Hz before each test.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        closeOutput();
        resetMixer();
        configureMixer(44100);
    }
    void TearDown() override {
        closeOutput();
        resetMixer();
    }
};

}  // namespace zemb::test
