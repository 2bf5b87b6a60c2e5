// Where a capture's frames go: PNG files, compressed by writer threads, or the
// ffmpeg program's standard input as YUV 4:2:0, fed by one. Frames wait in
// a queue of fixed length, so the renderer goes on with the next frame while
// earlier ones are written and memory stays the same however long the capture.
// The frames' bytes change hands without a copy, and whatever is done to them
// is done on the writer threads: the drawing thread only draws.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d/frame_image.h"

namespace zemb {

class ChildProcess;

class FrameSink {
public:
    // Writes one frame's RGBA bytes, which it may change on the way; false
    // with a reason on failure. `writer` numbers the thread (0 up to writers - 1).
    using WriteFrame =
        std::function<bool(int writer, std::int64_t index, std::vector<std::uint8_t>& rgba, std::string& error)>;

    // `writers` threads take the frames in turn from a queue of `queueLength`.
    FrameSink(int writers, std::size_t queueLength, WriteFrame writeFrame);
    virtual ~FrameSink();
    FrameSink(const FrameSink&) = delete;
    FrameSink& operator=(const FrameSink&) = delete;

    // Queues frame `index`, taking its bytes: `image` gets the buffer of a
    // frame written earlier in their place (or none). Waits while the queue
    // is full. False, with the reason, once a write has failed.
    bool write(std::int64_t index, FrameImage& image, std::string* error);
    // Writes what is queued and stops the writers; false after a failed write.
    bool finish(std::string* error);
    // Frames written completely so far.
    std::int64_t written() const;

private:
    struct Job {
        std::int64_t index = 0;
        std::vector<std::uint8_t> rgba;
    };
    void writeLoop(int writer);

    WriteFrame writeFrame_;
    std::size_t queueLength_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::vector<std::uint8_t>> spare_;  // buffers of written frames, to be used again
    std::int64_t written_ = 0;
    bool done_ = false;
    std::string error_;
    std::vector<std::thread> writers_;  // last: they start once the rest is ready
};

// PNG frames, frame_NNNNN.png in `directory`, every pixel made opaque (the
// back buffer has no alpha), each written under a temporary name and renamed
// once complete.
std::unique_ptr<FrameSink> makePngSink(const std::string& directory, int width, int height);
// How many threads compress PNG frames: one per two cores, at least one.
int pngWriterCount();

// Frames in order into the program's standard input, in YUV 4:2:0.
std::unique_ptr<FrameSink> makePipeSink(ChildProcess& program, int width, int height);

}  // namespace zemb
