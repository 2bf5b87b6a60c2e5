// Progress of a capture on stderr: a bar redrawn in place on a terminal,
// plain lines every few seconds otherwise.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zemb {

struct CaptureProgressState {
    int part = 1;             // 1..6
    int runThrough = 1;       // 1..2
    std::int64_t frame = 0;   // frames done
    std::int64_t totalFrames = 0;
    double elapsedSeconds = 0;  // wall time since the first frame
    double videoSeconds = 0;    // virtual time captured so far
};

// "part 3/6 run 1/2  frame 1234/4500  elapsed 0:41  ETA 1:10  1.80x" (speed in x real time)
std::string progressText(const CaptureProgressState& state);
// The text with a bar of `barWidth` cells in front: "[#####-----] ...".
std::string progressBar(const CaptureProgressState& state, int barWidth);
// "1:05" for 65.2 s.
std::string clockText(double seconds);

class CaptureProgress {
public:
    // `terminal`: redraw one line in place; otherwise a line every `lineIntervalSeconds`.
    CaptureProgress(std::FILE* out, bool terminal, int columns, double lineIntervalSeconds = 5.0);
    // Shows `state` if enough time has passed since the last output.
    void update(const CaptureProgressState& state);
    // Shows the final state and ends the line.
    void finish(const CaptureProgressState& state);

private:
    void show(const CaptureProgressState& state);

    std::FILE* out_;
    bool terminal_;
    int columns_;
    double interval_;
    double lastShown_ = -1e9;
};

}  // namespace zemb
