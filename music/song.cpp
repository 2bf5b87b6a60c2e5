/*
 * Gives reads that fall outside a song's data a fallback record. Cells are read from the flattened
 * rows, and the empty sample and instrument are built once, on first use.
 */
#include "music/song.h"

namespace zemb {

namespace {
constexpr PatternCell kEmptyCell{};
}  // namespace

const PatternCell& patternCell(const Pattern& pattern, int row, int channel, int channelCount) {
    // For example, row 2, channel 3 with 8 channels gives index 19. Rows left out lie past the
    // stored size.
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(channelCount) + static_cast<size_t>(channel);
    return index < pattern.cells.size() ? pattern.cells[index] : kEmptyCell;
}

const Sample& emptySample() {
    static const Sample sample{};
    return sample;
}

const Instrument& emptyInstrument() {
    static const Instrument instrument = [] {
        Instrument i{};
        // Every slot refers to the empty sample, so no lookup through it gives null.
        i.samples.fill(&emptySample());
        return i;
    }();
    return instrument;
}

}  // namespace zemb
