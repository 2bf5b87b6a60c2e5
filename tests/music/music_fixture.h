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

// Two orders of one pattern: a vibrato and a volume slide among commands the player does act on.
inline XmModule moduleWithVibratoAndVolumeSlide() {
    XmModule m;
    m.channels = 4;
    m.orders = {0, 0};
    m.patterns.resize(1);
    m.patterns[0].at(0, 0, 4) = {49, 1, 0x40, 0x0F, 0x06};  // set volume, set speed
    m.patterns[0].at(2, 1, 4) = {49, 1, 0, 0x4, 0x37};      // vibrato
    m.patterns[0].at(5, 3, 4) = {0, 0, 0, 0xA, 0x0F};       // volume slide
    m.patterns[0].at(7, 2, 4) = {0, 0, 0x65, 0x8, 0x80};    // volume-column slide down, set panning
    m.patterns[0].at(9, 0, 4) = {0, 0, 0, 0xE, 0xB2};       // fine volume slide down
    m.patterns[0].at(11, 1, 4) = {0, 0, 0, 0x0, 0x00};      // an empty effect column
    m.instruments.push_back(simpleInstrument({0, 60, 0, -60}, 1, 0, 4));
    return m;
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
