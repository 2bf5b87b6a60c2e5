/*
 * Lists the pattern commands that the player does not act on, so a composer can see which ones
 * will be silent. ignoredEffect and ignoredVolumeCommand turn one effect or one volume byte into
 * either an empty string (handled, or no command) or a readable name. findIgnoredCommands walks
 * the song in order-list order and collects a capped list of these together with a full count.
 */
#include "music/ignored_commands.h"

#include "music/effects.h"

namespace zemb {

namespace {

// The effect letter as trackers show it: 0-9, then A-Z.
char effectLetter(std::uint8_t type) {
    if (type < 10) return static_cast<char>('0' + type);
    // Types 10..35 become A..Z; for example, 0x1B (27) gives 'R'. Larger types show as '?'.
    return type < 36 ? static_cast<char>('A' + (type - 10)) : '?';
}

std::string extendedName(std::uint8_t parameter) {
    static const char* const names[16] = {
        "E0x set filter",       "E1x fine portamento up", "E2x fine portamento down", "E3x glissando control",
        "E4x vibrato control",  "E5x set finetune",       "E6x pattern loop",         "E7x tremolo control",
        "E8x set panning",      "E9x retrigger note",     "EAx fine volume slide up", "EBx fine volume slide down",
        "ECx note cut",         "EDx note delay",         "EEx pattern delay",        "EFx set active macro"};
    // The high nibble always lies within 0..15, so the index stays inside the table.
    return names[parameter >> 4];
}

const char* effectName(std::uint8_t type) {
    switch (type) {
        // Each name begins with its parameter placeholder, so putting the effect letter in front
        // gives, for example, "1xx portamento up".
        case 0x1: return "xx portamento up";
        case 0x2: return "xx portamento down";
        case 0x4: return "xy vibrato";
        case 0x6: return "xy vibrato + volume slide";
        case 0x7: return "xy tremolo";
        case 0x9: return "xx sample offset";
        case 0xA: return "xy volume slide";
        case 0xB: return "xx position jump";
        case 0xC: return "xx set volume";
        case 0x10: return "xx set global volume";
        case 0x11: return "xy global volume slide";
        case 0x15: return "xx set envelope position";
        case 0x19: return "xy panning slide";
        case 0x1D: return "xy tremor";
        case 0x21: return "xy extra fine portamento";
        default: return "xy unknown effect";
    }
}

}  // namespace

std::string ignoredEffect(std::uint8_t type, std::uint8_t parameter) {
    switch (type) {
        // Any non-zero arpeggio is also handled by the player, so type 0 is never reported.
        case kEffectArpeggio:  // 000 is an empty effect column
        case kEffectTonePortamento:
        case kEffectTonePortamentoVolumeSlide:
        case kEffectSetPanning:
        case kEffectPatternBreak:
        case kEffectSetSpeed:
        case kEffectKeyOff:
        case kEffectMultiRetrig: return {};
        // EBx is the only handled extended sub-command; every other one is reported by its name.
        case kEffectExtended: return (parameter >> 4) == 0xB ? std::string() : extendedName(parameter);
        default: return std::string(1, effectLetter(type)) + effectName(type);
    }
}

std::string ignoredVolumeCommand(std::uint8_t volume) {
    // Every value up to 0x50 returns here, so case 0x5 below sees only 0x51..0x5F.
    if (volume < 0x10 || volume <= 0x50) return {};  // nothing, or set volume
    switch (volume >> 4) {
        case 0x5: {
            static const char* const digits = "0123456789ABCDEF";
            return std::string("volume column 5") + digits[volume & 15] + " (no command)";
        }
        case 0xA: return "volume column Ax set vibrato speed";
        case 0xB: return "volume column Bx vibrato";
        default: return {};  // slides, fine slides, panning, panning slides, tone portamento
    }
}

IgnoredCommands findIgnoredCommands(const Song& song, std::size_t limit) {
    IgnoredCommands found;
    const int channels = song.channelCount;
    // Both bounds are checked, so a song length above the table size cannot index past it.
    for (int order = 0; order < song.songLength && order < kMaxSongLength; ++order) {
        const int number = song.orderTable[static_cast<std::size_t>(order)];
        // An order that names a pattern outside the table is skipped instead of read.
        if (number >= static_cast<int>(song.patterns.size())) continue;
        const Pattern& pattern = song.patterns[static_cast<std::size_t>(number)];
        for (int row = 0; row < pattern.rows; ++row)
            for (int channel = 0; channel < channels; ++channel) {
                const PatternCell& cell = patternCell(pattern, row, channel, channels);
                // The volume-column result is checked first, so one cell can add up to two
                // entries, volume before effect.
                for (const std::string& what : {ignoredVolumeCommand(cell.volume),
                                                ignoredEffect(cell.effectType, cell.effectParameter)}) {
                    if (what.empty()) continue;
                    // Entries past the limit are still counted. A limit of 0 therefore returns
                    // only the count.
                    if (found.listed.size() < limit) found.listed.push_back({order, number, row, channel, what});
                    ++found.count;
                }
            }
    }
    return found;
}

}  // namespace zemb
