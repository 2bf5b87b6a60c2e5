/*
 * Moves captured frames from the drawing thread to writer threads through a bounded queue guarded
 * by one mutex and one condition variable. write hands a frame's buffer in and gets back the
 * buffer of a frame already written, so buffers circulate instead of being allocated per frame.
 * writeLoop runs the WriteFrame callback outside the lock and records the first failure in error_,
 * which stops every writer and makes later writes fail. finish, also run by the destructor, drains
 * the queue and joins the writers. makePngSink and makePipeSink supply the two callbacks.
 */
#include "app/run/capture_sinks.h"

#include <algorithm>
#include <cstring>

#include "app/run/capture_paths.h"
#include "app/run/yuv420.h"
#include "platform/image/png_writer.h"
#include "platform/system/child_process.h"
#include "platform/system/file_system.h"

namespace zemb {

namespace {

// Sets every alpha byte to 255, a pixel at a time.
void makeOpaque(std::vector<std::uint8_t>& rgba) {
    // The mask is built from bytes rather than written as an integer constant, so OR-ing it sets
    // the fourth byte of each pixel whatever the machine's byte order.
    constexpr std::uint8_t alphaBytes[4] = {0, 0, 0, 255};
    std::uint32_t alpha;
    std::memcpy(&alpha, alphaBytes, 4);
    for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, &rgba[i], 4);
        pixel |= alpha;
        std::memcpy(&rgba[i], &pixel, 4);
    }
}

}  // namespace

// Both counts are raised to at least 1, so a zero or negative writer count still starts one thread
// and the queue always has room for a frame.
FrameSink::FrameSink(int writers, std::size_t queueLength, WriteFrame writeFrame)
    : writeFrame_(std::move(writeFrame)), queueLength_(std::max<std::size_t>(queueLength, 1)) {
    for (int w = 0; w < std::max(writers, 1); ++w) writers_.emplace_back([this, w] { writeLoop(w); });
}

FrameSink::~FrameSink() { finish(nullptr); }

bool FrameSink::write(std::int64_t index, FrameImage& image, std::string* error) {
    std::unique_lock lock(mutex_);
    // Blocks the drawing thread while the queue is full; a writer's failure also wakes it, because
    // the queue is then cleared and never refilled.
    changed_.wait(lock, [&] { return queue_.size() < queueLength_ || !error_.empty(); });
    if (!error_.empty()) {
        if (error) *error = error_;
        return false;
    }
    queue_.push_back({index, std::move(image.rgba)});
    // Leaves the caller's buffer empty rather than moved-from; it stays empty when no written
    // frame's buffer is free yet.
    image.rgba.clear();
    if (!spare_.empty()) {
        image.rgba = std::move(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
    return true;
}

bool FrameSink::finish(std::string* error) {
    {
        std::lock_guard lock(mutex_);
        // With done_ set, writers keep taking jobs until the queue is empty, so frames already
        // queued are still written before the joins return.
        done_ = true;
        changed_.notify_all();
    }
    for (std::thread& writer : writers_)
        if (writer.joinable()) writer.join();
    std::lock_guard lock(mutex_);
    if (!error_.empty() && error) *error = error_;
    return error_.empty();
}

std::int64_t FrameSink::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void FrameSink::writeLoop(int writer) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty() || done_ || !error_.empty(); });
            // The queue is empty here only once done_ is set, so a writer ends after the last
            // frame or at the first failure, which leaves any queued frames unwritten.
            if (queue_.empty() || !error_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Frees a slot for a write that is waiting on a full queue.
            changed_.notify_all();
        }
        std::string error;
        // Runs without the lock so several writers can encode at once; with more than one writer,
        // frames can finish out of order.
        const bool ok = writeFrame_(writer, job.index, job.rgba, error);
        std::lock_guard lock(mutex_);
        if (!ok) {
            // Only the first failure is kept; clearing the queue and notifying lets a blocked
            // write return false and lets the other writers exit.
            if (error_.empty()) error_ = error.empty() ? "cannot write frame " + std::to_string(job.index) : error;
            queue_.clear();
            changed_.notify_all();
            return;
        }
        ++written_;
        spare_.push_back(std::move(job.rgba));
    }
}

// The renderer's threads want the cores too: on 2 cores a second writer gave
// nothing (README, capture); one per two cores beyond that.
int pngWriterCount() { return std::max(1, int(std::thread::hardware_concurrency() / 2)); }

std::unique_ptr<FrameSink> makePngSink(const std::string& directory, int width, int height) {
    const int writers = pngWriterCount();
    auto encoders = std::make_shared<std::vector<std::unique_ptr<PngEncoder>>>();
    for (int w = 0; w < writers; ++w) encoders->push_back(std::make_unique<PngEncoder>());
    auto writeFrame = [directory, width, height, encoders](int writer, std::int64_t index,
                                                           std::vector<std::uint8_t>& rgba, std::string& error) {
        makeOpaque(rgba);
        const std::string path = captureFramePath(directory, static_cast<long long>(index));
        const std::string partial = partialPath(path);
        // Each writer uses the encoder at its own thread number, so no encoder is used by two
        // threads at once.
        if (!(*encoders)[std::size_t(writer)]->write(partial, width, height, rgba.data(), &error)) {
            removeFile(partial);
            return false;
        }
        // The final name appears only once the file is complete; a failed write or rename removes
        // the partial file.
        if (!renameFile(partial, path, &error)) {
            error = "cannot rename " + partial + ": " + error;
            removeFile(partial);
            return false;
        }
        return true;
    };
    // Frames waiting beside those being written keep the writers busy while the next renders.
    return std::make_unique<FrameSink>(writers, std::size_t(writers) + 1, writeFrame);
}

std::unique_ptr<FrameSink> makePipeSink(ChildProcess& program, int width, int height) {
    // One YUV buffer is reused for every frame, which works only because this sink has a single
    // writer; that writer also keeps the frames in index order on the pipe.
    auto yuv = std::make_shared<std::vector<std::uint8_t>>(yuv420Bytes(width, height));
    // The sink holds a reference to program, which must outlive it.
    auto writeFrame = [&program, yuv, width, height](int, std::int64_t, std::vector<std::uint8_t>& rgba,
                                                     std::string& error) {
        rgbaToYuv420(rgba.data(), width, height, yuv->data());
        if (program.write(yuv->data(), yuv->size())) return true;
        error = "ffmpeg stopped reading frames";
        return false;
    };
    return std::make_unique<FrameSink>(1, 2, writeFrame);
}

}  // namespace zemb
