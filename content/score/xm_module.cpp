/*
 * Turns the generator's Module into the music writer's XmModule and returns its XM bytes. Each
 * Instrument becomes one XmInstrument that holds a single XmSample, with its volume envelope
 * converted alongside. Header values are narrowed to 16 bits, and every pattern is set to flag
 * packing before zemb::writeXm serialises the whole.
 */
#include "content/score/xm_module.h"

#include <algorithm>

namespace zemb::xmgen {

namespace {

// The volume envelope is on with two points or more, sustained at its sustain point.
XmEnvelope volumeEnvelope(const Instrument& ins) {
    XmEnvelope out;
    for (const EnvelopePoint& p : ins.volumeEnvelope) out.points.emplace_back(p.x, p.y);
    // With no sustain point, -1 is clamped so the byte is 0. Type 1 turns the envelope on and 3
    // also sustains it; for example, three points with sustainPoint 1 give type 3 and sustain 1.
    // With fewer than two points the type keeps its default.
    out.sustain = static_cast<std::uint8_t>(std::max(ins.sustainPoint, 0));
    if (ins.volumeEnvelope.size() >= 2) out.type = ins.sustainPoint >= 0 ? 3 : 1;
    return out;
}

// One sample (8- or 16-bit), looping forward over its loop when `loop`; every note plays it.
XmSample sample(const Instrument& ins) {
    XmSample out;
    out.values.assign(ins.data.begin(), ins.data.end());
    out.sixteenBit = ins.sixteenBit;
    out.loopBits = ins.loop ? 1 : 0;
    // A sample without a loop carries zero start and length, whatever the Instrument holds.
    out.loopStart = ins.loop ? ins.loopStart : 0;
    out.loopLength = ins.loop ? ins.loopLength : 0;
    out.volume = ins.volume;
    out.finetune = ins.finetune;
    out.panning = ins.panning;
    out.relativeNote = ins.relativeNote;
    out.name = ins.name;
    return out;
}

XmInstrument instrument(const Instrument& ins) {
    XmInstrument out;
    out.name = ins.name;
    out.samples.push_back(sample(ins));
    out.volumeEnvelope = volumeEnvelope(ins);
    out.vibratoType = ins.vibratoType;
    out.vibratoSweep = ins.vibratoSweep;
    out.vibratoDepth = ins.vibratoDepth;
    out.vibratoRate = ins.vibratoRate;
    out.fadeout = ins.fadeout;
    return out;
}

}  // namespace

std::vector<std::uint8_t> writeXm(const Module& m) {
    XmModule out;
    out.name = m.name;
    out.tracker = "zemb xmgen";
    out.channels = static_cast<std::uint16_t>(m.channels);
    out.restartPosition = static_cast<std::uint16_t>(m.restartPosition);
    out.flags = 1;  // linear frequency table
    out.tempo = static_cast<std::uint16_t>(m.defaultTempo);
    out.bpm = static_cast<std::uint16_t>(m.defaultBpm);
    out.orders = m.orders;
    out.patterns = m.patterns;
    for (XmPattern& p : out.patterns) p.coding = XmCellCoding::FlagUnlessFull;
    for (const Instrument& ins : m.instruments) out.instruments.push_back(instrument(ins));
    // The qualified name is needed: unqualified lookup would find this namespace's writeXm(const
    // Module&), which hides the writer's overload.
    return zemb::writeXm(out);
}

}  // namespace zemb::xmgen
