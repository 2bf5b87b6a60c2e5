/*
 * Formats capture progress and writes it to a stream. On a terminal a bar line is redrawn in place
 * at most every 0.1 s. Otherwise a plain line is printed whenever the given interval has passed.
 * finish always shows the final state and, on a terminal, ends the line.
 */
#include "app/run/capture_progress.h"

#include <algorithm>
#include <cmath>

namespace zemb {

std::string clockText(double seconds) {
    // The -1 ETA used before the first frame, and any NaN, shows as "--:--".
    if (!std::isfinite(seconds) || seconds < 0) return "--:--";
    const long total = std::lround(seconds);
    char text[32];
    // 3725 s gives "1:02:05"; 125 s gives "2:05".
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string progressText(const CaptureProgressState& s) {
    const double speed = s.elapsedSeconds > 0 ? s.videoSeconds / s.elapsedSeconds : 0;
    const double perFrame = s.frame > 0 ? s.elapsedSeconds / static_cast<double>(s.frame) : 0;
    // The average time per frame times the frames left: 100 frames in 50 s with 400 in total gives
    // 0.5 × 300 = 150 s, "2:30".
    const double eta = s.frame > 0 ? perFrame * static_cast<double>(std::max<std::int64_t>(0, s.totalFrames - s.frame))
                                   : -1;
    char text[160];
    std::snprintf(text, sizeof text, "part %d/6 run %d/2  frame %lld/%lld  elapsed %s  ETA %s  %.2fx",
                  s.part, s.runThrough, static_cast<long long>(s.frame), static_cast<long long>(s.totalFrames),
                  clockText(s.elapsedSeconds).c_str(), clockText(eta).c_str(), speed);
    return text;
}

std::string progressBar(const CaptureProgressState& s, int barWidth) {
    const double done = s.totalFrames > 0 ? std::clamp(double(s.frame) / double(s.totalFrames), 0.0, 1.0) : 0.0;
    // Truncation rounds down, e.g. 0.37 × 40 = 14.8 gives 14 '#'.
    const int filled = static_cast<int>(done * barWidth);
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(barWidth - filled), '-') + "] " + progressText(s);
}

CaptureProgress::CaptureProgress(std::FILE* out, bool terminal, int columns, double lineIntervalSeconds)
    : out_(out), terminal_(terminal), columns_(columns), interval_(lineIntervalSeconds) {}

void CaptureProgress::show(const CaptureProgressState& state) {
    if (terminal_) {
        const int textWidth = static_cast<int>(progressText(state).size());
        // The bar gets the columns left after the text and 4 more (brackets, space, a spare
        // column), held to 10 to 40.
        const int barWidth = std::clamp(columns_ - textWidth - 4, 10, 40);
        std::string line = progressBar(state, barWidth);
        // Cutting to one less than the width keeps the line from wrapping, so the next carriage
        // return rewrites it.
        if (static_cast<int>(line.size()) >= columns_) line.resize(static_cast<std::size_t>(std::max(1, columns_ - 1)));
        // The carriage return goes back to the line start and ESC [K erases what was left of a
        // longer earlier line.
        std::fprintf(out_, "\r%s\x1b[K", line.c_str());
    } else {
        std::fprintf(out_, "zemb: capture %s\n", progressText(state).c_str());
    }
    std::fflush(out_);
    lastShown_ = state.elapsedSeconds;
}

void CaptureProgress::update(const CaptureProgressState& state) {
    // On a terminal the configured interval is ignored.
    const double interval = terminal_ ? 0.1 : interval_;
    if (state.elapsedSeconds - lastShown_ >= interval) show(state);
}

void CaptureProgress::finish(const CaptureProgressState& state) {
    show(state);
    // The newline leaves the finished bar in place, and any later output starts on a fresh line.
    if (terminal_) std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace zemb
