#include "app/run/capture_sinks.h"

#include <algorithm>
#include <cstring>

#include "app/run/capture_paths.h"
#include "app/run/yuv420.h"
#include "platform/image/png_writer.h"
#include "platform/system/child_process.h"
#include "platform/system/file_system.h"

namespace zemb {

// Copies the frame with every alpha byte set to 255, a pixel at a time.
void opaqueRgba(const FrameImage& image, std::vector<std::uint8_t>& rgba) {
    constexpr std::uint8_t alphaBytes[4] = {0, 0, 0, 255};
    std::uint32_t alpha;
    std::memcpy(&alpha, alphaBytes, 4);
    rgba.resize(image.rgba.size());
    const std::size_t pixels = image.rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, &image.rgba[4 * i], 4);
        pixel |= alpha;
        std::memcpy(&rgba[4 * i], &pixel, 4);
    }
}

void yuv420Frame(const FrameImage& image, std::vector<std::uint8_t>& yuv) {
    yuv.resize(yuv420Bytes(image.width, image.height));
    rgbaToYuv420(image.rgba.data(), image.width, image.height, yuv.data());
}

FrameSink::FrameSink(int writers, std::size_t queueLength, WriteFrame writeFrame, PrepareFrame prepare)
    : writeFrame_(std::move(writeFrame)), prepare_(prepare), queueLength_(std::max<std::size_t>(queueLength, 1)) {
    for (int w = 0; w < std::max(writers, 1); ++w) writers_.emplace_back([this, w] { writeLoop(w); });
}

FrameSink::~FrameSink() { finish(nullptr); }

bool FrameSink::write(std::int64_t index, const FrameImage& image, std::string* error) {
    std::vector<std::uint8_t> bytes;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < queueLength_ || !error_.empty(); });
        if (!error_.empty()) {
            if (error) *error = error_;
            return false;
        }
        if (!spare_.empty()) {
            bytes = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    prepare_(image, bytes);  // outside the lock: the writers go on meanwhile
    std::lock_guard lock(mutex_);
    queue_.push_back({index, std::move(bytes)});
    changed_.notify_all();
    return true;
}

bool FrameSink::finish(std::string* error) {
    {
        std::lock_guard lock(mutex_);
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
            if (queue_.empty() || !error_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            changed_.notify_all();
        }
        std::string error;
        const bool ok = writeFrame_(writer, job.index, job.bytes, error);
        std::lock_guard lock(mutex_);
        if (!ok) {
            if (error_.empty()) error_ = error.empty() ? "cannot write frame " + std::to_string(job.index) : error;
            queue_.clear();
            changed_.notify_all();
            return;
        }
        ++written_;
        spare_.push_back(std::move(job.bytes));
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
                                                           const std::vector<std::uint8_t>& rgba, std::string& error) {
        const std::string path = captureFramePath(directory, static_cast<long long>(index));
        const std::string partial = partialPath(path);
        if (!(*encoders)[std::size_t(writer)]->write(partial, width, height, rgba.data(), &error)) {
            removeFile(partial);
            return false;
        }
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

std::unique_ptr<FrameSink> makePipeSink(ChildProcess& program) {
    auto writeFrame = [&program](int, std::int64_t, const std::vector<std::uint8_t>& yuv, std::string& error) {
        if (program.write(yuv.data(), yuv.size())) return true;
        error = "ffmpeg stopped reading frames";
        return false;
    };
    return std::make_unique<FrameSink>(1, 2, writeFrame, yuv420Frame);
}

}  // namespace zemb
