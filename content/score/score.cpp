/*
 * Reads a plain-text score into instruments, channels and sections, then writes every channel's
 * cells into one track per channel that spans the whole song, 128 rows per section. A Composer
 * runs its steps in a fixed order: it composes each section's parts, copies echo channels from
 * their sources, keys off channels that fall silent, and puts panning and tempo commands into free
 * effect columns. It then cuts the tracks into 64-row patterns, two per section, and plays them
 * once each in order. composeModule throws ScoreError with the score line. composeXm turns any
 * failure into a line and a message instead.
 */
#include "content/score/score.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "content/score/synth.h"
#include "platform/system/counted.h"

namespace zemb::xmgen {

namespace {

constexpr int kStepsPerBar = 16;
constexpr int kBars = 8;
constexpr int kSectionRows = kStepsPerBar * kBars;  // 128 rows, two patterns of 64
constexpr int kPatternRows = 64;
// A cell's note values 1..96 are notes, because play stores note + 1, and 97 is the XM key-off.
constexpr std::uint8_t kKeyOff = 97;
constexpr std::uint8_t kEffectArpeggio = 0x0;
constexpr std::uint8_t kEffectPanning = 0x8;
// XM effect F: parameters below 32 set ticks per row and higher ones set the BPM, so putTempo uses
// it for both swing speeds and tempo.
constexpr std::uint8_t kEffectSpeed = 0xF;
// XM effect R (multi retrig): the high nibble changes volume and the low nibble is the interval in
// ticks.
constexpr std::uint8_t kEffectRetrig = 0x1B;

enum class Kind { Drums, Bass, Pad, Arp, Melody, Echo };

struct Chord {
    int root = 0;  // pitch class, 0 = C
    bool minor = false;
};

struct Channel {
    std::string name;
    Kind kind = Kind::Drums;
    int instrument = 0;  // 1-based
    int volume = 64;
    int pan = -1;        // -1: the sample's own
    int low = 48;        // lowest note of a root (0-based note)
    int voice = 0;       // pad: which chord tone
    std::map<char, int> hits;  // drums: extra characters -> instrument
    // echoOf is the index of the source channel (-1 for other kinds), echoDelay is in rows, and
    // echoScale multiplies the source's volume.
    int echoOf = -1, echoDelay = 3;
    double echoScale = 0.5;
};

struct Section {
    int line = 0;
    std::string name;
    std::vector<Chord> chords;            // one per bar
    // Keyed by channel index, so a second line for the same channel in a section replaces the
    // first.
    std::map<int, std::pair<int, std::string>> parts;  // channel -> (line, text)
};

struct Score {
    std::string title = "zemb";
    int speed = 6;
    int swingEven = 0, swingOdd = 0;  // ticks of even and odd rows; 0: no swing
    // A bpmSwitchRow of 0 means the BPM never changes inside a section.
    int bpmStart = 125, bpmLater = 125, bpmSwitchRow = 0;
    int restart = 0;
    // A cell's instrument number is the 1-based position in this list.
    std::vector<std::pair<std::string, Instrument>> instruments;
    std::vector<Channel> channels;
    std::vector<Section> sections;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The words of a line: runs of characters between blanks.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    for (std::size_t i = 0; i < line.size();) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end])) ++end;
        w.push_back(line.substr(i, end - i));
        i = end;
    }
    return w;
}

// The whole string must be used, so "12x" fails; stoi's own exceptions (no digits, out of range)
// are caught and reported the same way.
int toInt(const std::string& s, int line, const char* what) {
    try {
        std::size_t used = 0;
        int v = std::stoi(s, &used);
        if (used == s.size()) return v;
    } catch (...) {
    }
    throw ScoreError(line, std::string(what) + " '" + s + "' is not a whole number");
}

// A loudness factor: a plain number from 0 to 1 (more is taken as 1).
double toScale(const std::string& s, int line) {
    try {
        std::size_t used = 0;
        const double v = std::stod(s, &used);
        if (used == s.size() && std::isfinite(v) && v >= 0) return std::min(v, 1.0);
    } catch (...) {
    }
    throw ScoreError(line, "scale '" + s + "' is not a number from 0 to 1");
}

// "A4", "C#5", "Bb3" -> 0-based note (C-0 = 0).
int parseNote(const std::string& s, int line) {
    // Semitones above C, indexed by the letter minus 'A'.
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') throw ScoreError(line, "'" + s + "' is not a note like A4 or C#5");
    int n = kSemis[s[0] - 'A'];
    std::size_t i = 1;
    // An accidental can leave the octave, for example Cb0 gives -1, which the range check below
    // rejects.
    if (s[i] == '#') ++n, ++i;
    else if (s[i] == 'b') --n, ++i;
    // Exactly one octave digit must end the string.
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '7') throw ScoreError(line, "'" + s + "' is not a note like A4 or C#5");
    n += (s[i] - '0') * 12;
    // 0..95 covers the 96 notes a cell can hold.
    if (n < 0 || n > 95) throw ScoreError(line, "note '" + s + "' is out of range");
    return n;
}

Chord parseChord(const std::string& s, int line) {
    Chord c;
    // Appends octave 0 so parseNote checks the letter and accidental, then keeps the pitch class.
    // For example "Bb" becomes "Bb0", which gives 10, and "F#m" gives root 6 and minor.
    c.root = parseNote(s.substr(0, s[1] == '#' || s[1] == 'b' ? 2 : 1) + "0", line) % 12;
    std::string rest = s.substr(s.size() > 1 && (s[1] == '#' || s[1] == 'b') ? 2 : 1);
    if (rest == "m") c.minor = true;
    else if (!rest.empty()) throw ScoreError(line, "chord '" + s + "': only major (A) and minor (Am) chords");
    return c;
}

// key=value options after the fixed words of a line.
std::map<std::string, std::string> options(const std::vector<std::string>& w, std::size_t from, int line) {
    std::map<std::string, std::string> o;
    for (std::size_t i = from; i < w.size(); ++i) {
        auto eq = w[i].find('=');
        if (eq == std::string::npos) throw ScoreError(line, "expected key=value, found '" + w[i] + "'");
        // A repeated key overwrites the earlier one, and an empty value is kept as it is.
        o[w[i].substr(0, eq)] = w[i].substr(eq + 1);
    }
    return o;
}

int findInstrument(const Score& s, const std::string& name, int line) {
    for (std::size_t i = 0; i < s.instruments.size(); ++i)
        if (s.instruments[i].first == name) return static_cast<int>(i) + 1;
    throw ScoreError(line, "no instrument named '" + name + "'");
}

int findChannel(const Score& s, const std::string& name) {
    for (std::size_t i = 0; i < s.channels.size(); ++i)
        if (s.channels[i].name == name) return static_cast<int>(i);
    // Returns -1 instead of throwing, so each caller chooses its own error.
    return -1;
}

void readInstrument(Score& s, const std::vector<std::string>& w, int line) {
    if (w.size() < 3) throw ScoreError(line, "instrument NAME SYNTH [pan=P] [volume=V]");
    Instrument ins;
    // synthesise fills ins with the named synthesised instrument; the options below then override
    // its panning and volume.
    if (!synthesise(w[2], ins)) throw ScoreError(line, "no synthesised instrument '" + w[2] + "'");
    for (const auto& [k, v] : options(w, 3, line)) {
        if (k == "pan") ins.panning = static_cast<std::uint8_t>(std::clamp(toInt(v, line, "pan"), 0, 255));
        else if (k == "volume") ins.volume = static_cast<std::uint8_t>(std::clamp(toInt(v, line, "volume"), 0, 64));
        else throw ScoreError(line, "unknown instrument option '" + k + "'");
    }
    ins.name = w[1];
    s.instruments.emplace_back(w[1], std::move(ins));
}

void readChannel(Score& s, const std::vector<std::string>& w, int line) {
    static const std::map<std::string, Kind> kinds = {{"drums", Kind::Drums}, {"bass", Kind::Bass},
                                                      {"pad", Kind::Pad},     {"arp", Kind::Arp},
                                                      {"melody", Kind::Melody}, {"echo", Kind::Echo}};
    if (w.size() < 4) throw ScoreError(line, "channel NAME KIND INSTRUMENT [options]");
    Channel c;
    c.name = w[1];
    auto kind = kinds.find(w[2]);
    if (kind == kinds.end()) throw ScoreError(line, "unknown channel kind '" + w[2] + "'");
    c.kind = kind->second;
    if (c.kind == Kind::Echo) {
        // For an echo the third word names a channel that must already be declared, and the echo
        // borrows that channel's instrument.
        c.echoOf = findChannel(s, w[3]);
        if (c.echoOf < 0) throw ScoreError(line, "echo of unknown channel '" + w[3] + "'");
        c.instrument = s.channels[c.echoOf].instrument;
    } else {
        c.instrument = findInstrument(s, w[3], line);
    }
    for (const auto& [k, v] : options(w, 4, line)) {
        if (k == "volume") c.volume = std::clamp(toInt(v, line, "volume"), 0, 64);
        else if (k == "pan") c.pan = std::clamp(toInt(v, line, "pan"), 0, 255);
        else if (k == "low") c.low = parseNote(v, line);
        else if (k == "voice") c.voice = std::clamp(toInt(v, line, "voice"), 0, 2);
        else if (k == "delay") c.echoDelay = std::clamp(toInt(v, line, "delay"), 1, 64);
        else if (k == "scale") c.echoScale = toScale(v, line);
        else if (k.size() == 1) c.hits[k[0]] = findInstrument(s, v, line);
        else throw ScoreError(line, "unknown channel option '" + k + "'");
    }
    s.channels.push_back(c);
}

void readChords(Section& sec, const std::vector<std::string>& w, int line) {
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::string tok = w[i];
        int bars = 1;
        if (auto colon = tok.find(':'); colon != std::string::npos) {
            // "Am:3" repeats the chord for three bars. A count of zero or less adds no bars, and
            // the total check below catches that.
            bars = toInt(tok.substr(colon + 1), line, "bar count");
            tok = tok.substr(0, colon);
        }
        for (int b = 0; b < bars; ++b) sec.chords.push_back(parseChord(tok, line));
    }
    // A second chords line in the same section appends to the first eight bars and fails here.
    if (sec.chords.size() != kBars) throw ScoreError(line, "a section has 8 bars of chords, got " + std::to_string(sec.chords.size()));
}

Score parseScore(const std::string& text) {
    Score s;
    int line = 0;
    for (std::size_t next = 0; next < text.size();) {
        const std::size_t newline = text.find('\n', next);
        const std::size_t end = newline == std::string::npos ? text.size() : newline;
        std::string raw = text.substr(next, end - next);
        next = newline == std::string::npos ? text.size() : newline + 1;
        // Line numbers count from 1 and include blank and comment lines, so errors point at the
        // text the user sees.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();  // a line ended by CR LF (a score saved on Windows)
        ++line;
        // A comment starts with '#' at the line start or after a blank (G#4 is a note).
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                raw.erase(i);
                break;
            }
        auto w = words(raw);
        if (w.empty()) continue;
        const std::string& head = w[0];
        if (head == "title") {
            // The title is the rest of the line after the keyword, so inner spaces are kept; only
            // leading spaces are stripped.
            s.title = raw.substr(raw.find("title") + 5);
            s.title.erase(0, s.title.find_first_not_of(' '));
        } else if (head == "speed") {
            s.speed = toInt(w.at(1), line, "speed");
        } else if (head == "swing") {
            if (w.size() != 3) throw ScoreError(line, "swing EVEN_TICKS ODD_TICKS");
            s.swingEven = toInt(w[1], line, "ticks");
            s.swingOdd = toInt(w[2], line, "ticks");
            // Keeping ticks below 32 makes the F command set the speed rather than the BPM.
            if (s.swingEven < 1 || s.swingOdd < 1 || s.swingEven > 31 || s.swingOdd > 31)
                throw ScoreError(line, "swing ticks are 1 to 31");
        } else if (head == "tempo") {
            if (w.size() != 4) throw ScoreError(line, "tempo BPM LATER_BPM SWITCH_ROW");
            s.bpmStart = toInt(w[1], line, "bpm");
            s.bpmLater = toInt(w[2], line, "bpm");
            s.bpmSwitchRow = toInt(w[3], line, "row");
        } else if (head == "restart") {
            s.restart = toInt(w.at(1), line, "restart");
        } else if (head == "instrument") {
            readInstrument(s, w, line);
        } else if (head == "channel") {
            readChannel(s, w, line);
        } else if (head == "section") {
            Section sec;
            sec.line = line;
            sec.name = w.size() > 1 ? w[1] : "";
            s.sections.push_back(sec);
        } else if (s.sections.empty()) {
            throw ScoreError(line, "unknown statement '" + head + "'");
        } else if (head == "chords") {
            readChords(s.sections.back(), w, line);
        } else {
            int c = findChannel(s, head);
            if (c < 0) throw ScoreError(line, "unknown channel '" + head + "'");
            // The part keeps the raw rest of the line, so step strings may contain spaces and bar
            // lines.
            s.sections.back().parts[c] = {line, raw.substr(raw.find(head) + head.size())};
        }
    }
    if (s.sections.empty()) throw ScoreError(line, "the score has no sections");
    // The module needs 8 to 16 channels, and this count is checked only after the whole text is
    // read.
    if (s.channels.size() < 8 || s.channels.size() > 16)
        throw ScoreError(line, "the module wants 8 to 16 channels, the score has " + std::to_string(s.channels.size()));
    for (const Section& sec : s.sections)
        if (sec.chords.size() != kBars) throw ScoreError(sec.line, "section '" + sec.name + "' has no chords line");
    return s;
}

// ---- composing ----

using Track = std::vector<XmCell>;  // one channel's cells over the whole song

// The steps of a step-string part, repeated to fill the section; after a final
// '!' the part plays once and the rest of the section is silent.
std::string steps(const std::string& text, int line) {
    // Example: a 16-step bar repeats eight times. With '!' anywhere in the text, a 32-step part
    // plays once and is followed by 96 dots.
    std::string s;
    bool once = false;
    for (char c : text) {
        if (c == '!') once = true;
        else if (c != ' ' && c != '\t' && c != '|') s += c;
    }
    // The steps must be whole bars: 16, 32 and so on up to 128.
    if (s.empty() || s.size() % kStepsPerBar != 0 || s.size() > kSectionRows)
        throw ScoreError(line, "a step pattern has whole bars of 16 steps (got " + std::to_string(s.size()) + ")");
    std::string full;
    while (full.size() < kSectionRows) full += once && !full.empty() ? std::string(s.size(), '.') : s;
    return full.substr(0, kSectionRows);
}

// XM volume column: 0x10..0x50 sets volume 0..64.
std::uint8_t volumeByte(int v) { return static_cast<std::uint8_t>(0x10 + std::clamp(v, 0, 64)); }

void play(XmCell& c, int note, int instrument, int volume) {
    // XM uses note 0 for an empty cell, so the 0-based notes 0..95 are stored as 1..96.
    c.note = static_cast<std::uint8_t>(note + 1);
    c.instrument = static_cast<std::uint8_t>(instrument);
    c.volume = volumeByte(volume);
}

int rootAtOrAbove(int pitchClass, int low) {
    // Gives the lowest note at or above low with this pitch class; the double modulo keeps the
    // offset in 0..11. Example: low 48 with A (9) gives 45, which is below 48, so the result is 57
    // (A-4).
    int n = low - ((low - pitchClass) % 12 + 12) % 12;
    return n < low ? n + 12 : n;
}

// The interval of a bass/arp degree character above the root.
int degree(char d, const Chord& chord, int line) {
    // Degrees 3, 6 and 7 follow the chord's quality: minor, minor sixth and minor seventh for a
    // minor chord.
    switch (d) {
    case '1': return 0;
    case '2': return 2;
    case '3': return chord.minor ? 3 : 4;
    case '4': return 5;
    case '5': return 7;
    case '6': return chord.minor ? 8 : 9;
    case '7': return chord.minor ? 10 : 11;
    case '8': return 12;
    default: throw ScoreError(line, std::string("unknown step '") + d + "'");
    }
}

// Every hit plays note 48, the note tune treats as native for the drum samples. The step letters
// scale the channel volume: at volume 64, 'x' gives lround(54.4) = 54.
void composeDrums(const Channel& ch, const std::string& text, int line, XmCell* rows) {
    const std::string st = steps(text, line);
    for (int r = 0; r < kSectionRows; ++r) {
        const char c = st[r];
        XmCell& cell = rows[r];
        auto scaled = [&](double f) { return static_cast<int>(std::lround(ch.volume * f)); };
        switch (c) {
        case '.': case '-': break;
        case '^': cell.note = kKeyOff; break;
        case 'X': play(cell, 48, ch.instrument, scaled(1.0)); break;
        case 'x': play(cell, 48, ch.instrument, scaled(0.85)); break;
        case 'o': play(cell, 48, ch.instrument, scaled(0.6)); break;
        case 'g': play(cell, 48, ch.instrument, scaled(0.35)); break;
        case '*':
            play(cell, 48, ch.instrument, scaled(0.6));
            cell.effect = kEffectRetrig;
            // A parameter of 0x02 retriggers every 2 ticks without changing the volume.
            cell.parameter = 0x02;
            break;
        default: {
            auto hit = ch.hits.find(c);
            if (hit == ch.hits.end()) throw ScoreError(line, std::string("unknown drum step '") + c + "'");
            // Extra hit characters always play at the full channel volume.
            play(cell, 48, hit->second, ch.volume);
        }
        }
    }
}

void composeTonal(const Channel& ch, const Section& sec, const std::string& text, int line, XmCell* rows) {
    const std::string st = steps(text, line);
    for (int r = 0; r < kSectionRows; ++r) {
        const char c = st[r];
        // Each row takes the chord of its bar (row / 16).
        const Chord& chord = sec.chords[r / kStepsPerBar];
        XmCell& cell = rows[r];
        if (c == '.' || c == '-') continue;
        if (c == '^') {
            cell.note = kKeyOff;
            continue;
        }
        const int root = rootAtOrAbove(chord.root, ch.low);
        if (ch.kind == Kind::Arp) {
            if (c != 'x' && c != 'o') throw ScoreError(line, std::string("arp steps are x, o, ., - or ^, not '") + c + "'");
            // An 'o' uses integer two thirds, so volume 64 gives 42.
            play(cell, root, ch.instrument, c == 'x' ? ch.volume : ch.volume * 2 / 3);
            cell.effect = kEffectArpeggio;
            // The arpeggio cycles root, third and fifth on each tick. Example: a C minor chord
            // gives parameter 0x37.
            cell.parameter = static_cast<std::uint8_t>(((chord.minor ? 3 : 4) << 4) | 7);
        } else {
            play(cell, root + degree(c, chord, line), ch.instrument, ch.volume);
        }
    }
}

// Pads: chord tone `voice` of each chord, all three voices inside one octave window
// from `low`, so the voicing moves by small steps. "chord" plays at every chord change.
void composePad(const Channel& ch, const Section& sec, const std::string& text, int line, XmCell* rows) {
    // Only the first word matters; a pad plays its tone at the first bar and at every bar whose
    // chord differs from the previous bar.
    std::string mode = words(text).empty() ? "" : words(text)[0];
    if (mode != "chord") throw ScoreError(line, "a pad part is 'chord'");
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = sec.chords[bar];
        // A repeated chord writes nothing, so the pad note keeps sounding across those bars.
        if (bar > 0 && chord.root == sec.chords[bar - 1].root && chord.minor == sec.chords[bar - 1].minor) continue;
        // Each tone is lifted to at or above low on its own, then the three are sorted. With low
        // 50 and C major you get 60, 52 and 55, which sort to 52, 55, 60, and voice 0 plays 52.
        int tones[3] = {rootAtOrAbove(chord.root, ch.low), rootAtOrAbove((chord.root + (chord.minor ? 3 : 4)) % 12, ch.low),
                        rootAtOrAbove((chord.root + 7) % 12, ch.low)};
        std::sort(tones, tones + 3);
        play(rows[bar * kStepsPerBar], tones[ch.voice], ch.instrument, ch.volume);
    }
}

// Melody: tokens NOTE[:steps], .[:steps] (rest), -[:steps] (hold), ^ (key off), | (bar line).
void composeMelody(const Channel& ch, const std::string& text, int line, XmCell* rows) {
    int at = 0;
    int barStart = 0;
    for (const std::string& tok : words(text)) {
        if (tok == "|") {
            // A bar line right after another one, or at the start, is allowed because the bar is
            // then empty.
            if ((at - barStart) != kStepsPerBar && at != barStart)
                throw ScoreError(line, "bar " + std::to_string(barStart / kStepsPerBar + 1) + " has " +
                                           counted(at - barStart, "step") + ", not 16");
            barStart = at;
            continue;
        }
        std::string what = tok;
        int len = 1;
        if (auto colon = tok.find(':'); colon != std::string::npos) {
            len = toInt(tok.substr(colon + 1), line, "length");
            what = tok.substr(0, colon);
        }
        if (at + len > kSectionRows) throw ScoreError(line, "the melody runs past the section's 128 steps");
        // Both '.' and '-' only advance and write no cell, so a rest lets the previous note ring
        // until a '^'.
        if (what == "^") rows[at].note = kKeyOff;
        else if (what != "." && what != "-") play(rows[at], parseNote(what, line), ch.instrument, ch.volume);
        at += len;
    }
    // An empty melody leaves the section blank, and exactly 128 steps need no filling.
    if (at != kSectionRows && at != 0 && at % kSectionRows != 0) {
        if (at < kSectionRows) {
            // A shorter melody repeats, if it is whole bars.
            if (at % kStepsPerBar != 0) throw ScoreError(line, "the melody is " + std::to_string(at) + " steps, not whole bars");
            // Repeats the first at rows. Example: a 64-step melody plays twice.
            for (int r = at; r < kSectionRows; ++r) rows[r] = rows[r % at];
        }
    }
}

class Composer {
public:
    // rows_ is the song length in rows; each channel starts with an all-empty track of that
    // length.
    explicit Composer(const Score& s) : s_(s), rows_(static_cast<int>(s.sections.size()) * kSectionRows) {
        for (std::size_t c = 0; c < s.channels.size(); ++c) tracks_.emplace_back(rows_);
    }

    // The order matters. Echoes need their sources composed, and key-offs must see the echo notes.
    // Panning claims empty effect columns before tempo, and putTempo then searches the remaining
    // channels.
    Module run() {
        for (std::size_t sec = 0; sec < s_.sections.size(); ++sec) composeSection(static_cast<int>(sec));
        composeEchoes();
        addKeyOffs();
        addPanning();
        addTempo();
        return build();
    }

private:
    bool active(int section, int channel) const {
        const Channel& ch = s_.channels[channel];
        // An echo channel counts as active wherever its source has a part.
        const int source = ch.kind == Kind::Echo ? ch.echoOf : channel;
        return s_.sections[section].parts.count(source) > 0;
    }

    void composeSection(int sec) {
        const Section& section = s_.sections[sec];
        for (const auto& [c, part] : section.parts) {
            const Channel& ch = s_.channels[c];
            // Each compose function writes the 128 cells starting at this section's first row of
            // the channel's track.
            XmCell* rows = &tracks_[c][sec * kSectionRows];
            const auto& [line, text] = part;
            switch (ch.kind) {
            case Kind::Drums: composeDrums(ch, text, line, rows); break;
            case Kind::Bass:
            case Kind::Arp: composeTonal(ch, section, text, line, rows); break;
            case Kind::Pad: composePad(ch, section, text, line, rows); break;
            case Kind::Melody: composeMelody(ch, text, line, rows); break;
            case Kind::Echo: throw ScoreError(line, "an echo channel follows its source; it has no part");
            }
        }
    }

    // Echo channels repeat their source later and softer, wrapping round the loop.
    void composeEchoes() {
        for (std::size_t c = 0; c < s_.channels.size(); ++c) {
            const Channel& ch = s_.channels[c];
            if (ch.kind != Kind::Echo) continue;
            const Track& src = tracks_[ch.echoOf];
            for (int r = 0; r < rows_; ++r) {
                const XmCell& from = src[r];
                if (!from.note) continue;
                // The index wraps modulo the song length, so echoes of the last rows land at the
                // song's start and the loop stays continuous. Only note, instrument and volume are
                // copied; effects such as arpeggio or retrig are not.
                XmCell& to = tracks_[c][(r + ch.echoDelay) % rows_];
                to.note = from.note;
                to.instrument = from.instrument;
                if (from.volume)
                    to.volume = volumeByte(static_cast<int>(std::lround((from.volume - 0x10) * ch.echoScale)));
            }
        }
    }

    // A channel that falls silent in a section is keyed off as it starts.
    void addKeyOffs() {
        const int n = static_cast<int>(s_.sections.size());
        for (std::size_t c = 0; c < s_.channels.size(); ++c)
            for (int sec = 0; sec < n; ++sec) {
                // For section 0 the previous section is the last one, because the song loops.
                const int prev = (sec + n - 1) % n;
                if (active(sec, static_cast<int>(c)) || !active(prev, static_cast<int>(c))) continue;
                // An echo's key-off waits its delay, so the last echoed note still sounds. The
                // key-off goes only into an empty cell.
                const int delay = s_.channels[c].kind == Kind::Echo ? s_.channels[c].echoDelay : 0;
                XmCell& cell = tracks_[c][sec * kSectionRows + delay];
                if (!cell.note) cell.note = kKeyOff;
            }
    }

    void addPanning() {
        for (std::size_t c = 0; c < s_.channels.size(); ++c) {
            const int pan = s_.channels[c].pan;
            if (pan < 0) continue;
            for (XmCell& cell : tracks_[c])
                if (cell.instrument && !cell.effect && !cell.parameter) {
                    cell.effect = kEffectPanning;
                    cell.parameter = static_cast<std::uint8_t>(pan);
                }
        }
    }

    // The BPM is set at row 0 of every section and changed once inside it, so that a
    // section lasts as long as the score asks; the command goes in a free effect column.
    // With swing, every row also sets its speed: even rows longer, odd rows shorter,
    // two rows together as long as two plain ones.
    void addTempo() {
        for (std::size_t sec = 0; sec < s_.sections.size(); ++sec) {
            putTempo(static_cast<int>(sec) * kSectionRows, s_.bpmStart);
            if (s_.bpmSwitchRow > 0) putTempo(static_cast<int>(sec) * kSectionRows + s_.bpmSwitchRow, s_.bpmLater);
        }
        if (s_.swingEven)
            for (int r = 0; r < rows_; ++r) putTempo(r, r % 2 ? s_.swingOdd : s_.swingEven);
    }

    void putTempo(int row, int bpm) {
        for (int c = static_cast<int>(s_.channels.size()) - 1; c >= 0; --c) {
            XmCell& cell = tracks_[c][row];
            if (cell.effect || cell.parameter) continue;
            cell.effect = kEffectSpeed;
            cell.parameter = static_cast<std::uint8_t>(bpm);
            return;
        }
        throw ScoreError(0, "no free effect column for the tempo at row " + std::to_string(row));
    }

    Module build() {
        Module m;
        m.name = s_.title;
        m.channels = static_cast<int>(s_.channels.size());
        // The song starts at the even-row speed because row 0 is even.
        m.defaultTempo = s_.swingEven ? s_.swingEven : s_.speed;
        m.defaultBpm = s_.bpmStart;
        m.restartPosition = s_.restart;
        for (auto& [name, ins] : s_.instruments) m.instruments.push_back(ins);
        // rows_ is a multiple of 128, so each section becomes exactly two patterns. Cells are
        // stored row by row, with all channels in each row.
        for (int start = 0; start < rows_; start += kPatternRows) {
            XmPattern p;
            p.rows = kPatternRows;
            for (int r = 0; r < kPatternRows; ++r)
                for (std::size_t c = 0; c < s_.channels.size(); ++c) p.cells.push_back(tracks_[c][start + r]);
            // The order list plays each pattern once, in sequence, and restartPosition picks where
            // the loop resumes.
            m.orders.push_back(static_cast<std::uint8_t>(m.patterns.size()));
            m.patterns.push_back(std::move(p));
        }
        return m;
    }

    const Score& s_;
    int rows_;
    std::vector<Track> tracks_;
};

}  // namespace

Module composeModule(const std::string& scoreText) {
    Score score = parseScore(scoreText);
    // The Composer keeps a reference to score, which lives until run returns.
    return Composer(score).run();
}

ComposedXm composeXm(const std::string& scoreText) {
    ComposedXm out;
    try {
        out.bytes = writeXm(composeModule(scoreText));
    } catch (const ScoreError& e) {
        out.line = e.line;
        out.error = e.what();
    } catch (const std::exception& e) {
        out.error = std::string("the score could not be composed: ") + e.what();
    }
    return out;
}

}  // namespace zemb::xmgen
