// The effects and volume-column commands of a module that the player does not
// act on, for composers who write the module in a tracker: what will be silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "music/song.h"

namespace zemb {

struct IgnoredCommand {
    int order = 0;
    int pattern = 0;
    int row = 0;
    int channel = 0;
    std::string effect;  // "4xy vibrato", "volume column Bx vibrato"
};

struct IgnoredCommands {
    std::size_t count = 0;               // every one, in play order
    std::vector<IgnoredCommand> listed;  // the first `limit`
};

// Walks every order of the song (each pattern as often as the order list
// plays it), row by row, channel by channel.
IgnoredCommands findIgnoredCommands(const Song& song, std::size_t limit);

// What the player makes of an effect (type, parameter) and of a volume-column
// byte: "" when it acts on it (or there is nothing), else the command's name.
std::string ignoredEffect(std::uint8_t type, std::uint8_t parameter);
std::string ignoredVolumeCommand(std::uint8_t volume);

}  // namespace zemb
