#include "app/run/content_watcher.h"

#include <utility>

#include "content/content_dir.h"
#include "content/embedded.h"
#include "platform/system/file_system.h"

namespace zemb {

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Where the last level of `path` starts.
std::size_t lastLevelStart(const std::string& path, std::size_t end) {
    while (end > 0 && !isPathSeparator(path[end - 1])) --end;
    return end;
}

// A file name without its extension (a name starting with its only dot keeps it).
std::string stemOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 || name == ".." ? name : name.substr(0, dot);
}

// Which item a path of the directory feeds; false for any other file.
bool itemOf(const std::string& path, ContentChange& change) {
    const std::size_t nameStart = lastLevelStart(path, path.size());
    const std::string name = path.substr(nameStart);
    std::size_t parentEnd = nameStart;
    while (parentEnd > 0 && isPathSeparator(path[parentEnd - 1])) --parentEnd;
    const std::size_t parentStart = lastLevelStart(path, parentEnd);
    const std::string parent = path.substr(parentStart, parentEnd - parentStart);
    if (parent == "music" && (name == "score.txt" || endsWith(name, ".xm"))) {
        change.item = ContentItem::Music;
        return true;
    }
    for (int g = 0; g < kTextureGroupCount; ++g)
        if (parent == "textures" && stemOf(name) == "group" + std::to_string(g)) {
            change.item = ContentItem::TextureGroup;
            change.index = g;
            return true;
        }
    for (int p = 0; p < kPartCount; ++p)
        if (parent == "scenes" && stemOf(name) == "part" + std::to_string(p + 1)) {
            change.item = ContentItem::Scene;
            change.index = p;
            return true;
        }
    return false;
}

std::vector<std::uint8_t> embeddedBytes(EmbeddedBytes b) { return {b.data, b.data + b.size}; }

}  // namespace

ContentWatcher::ContentWatcher(std::string dir, int pollMs) : dir_(std::move(dir)) {
    for (const auto& path : contentFilePaths(dir_)) stamps_[path] = stampOf(path);
    if (pollMs > 0)
        thread_ = std::thread([this, pollMs] {
            while (!stop_.load()) {
                poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
            }
        });
}

ContentWatcher::~ContentWatcher() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

ContentWatcher::Stamp ContentWatcher::stampOf(const std::string& path) const {
    Stamp stamp;
    const PathInfo info = pathInfo(path);
    if (!info.file) return stamp;
    stamp.exists = true;
    stamp.size = info.size;
    stamp.time = info.time;
    return stamp;
}

void ContentWatcher::poll() {
    std::vector<std::string> changed;
    // New .xm files appear under names of their own: look at the list anew every time.
    for (const auto& path : contentFilePaths(dir_))
        if (!stamps_.count(path)) stamps_[path] = Stamp{};
    // A file is read once it looks the same on two polls in a row, so that one
    // caught in the middle of being saved (emptied, then written) is not read
    // half-written and reported as broken.
    for (auto& [path, stamp] : stamps_) {
        const Stamp now = stampOf(path);
        if (now == stamp) {
            unsettled_.erase(path);
            continue;
        }
        const auto seen = unsettled_.find(path);
        if (seen == unsettled_.end() || !(seen->second == now)) {
            unsettled_[path] = now;
            continue;
        }
        unsettled_.erase(seen);
        stamp = now;
        changed.push_back(path);
    }
    for (const auto& path : changed) readAgain(path);
}

void ContentWatcher::readAgain(const std::string& path) {
    ContentChange change;
    change.seen = std::chrono::steady_clock::now();
    if (!itemOf(path, change)) return;
    ItemLoad load;
    switch (change.item) {
        case ContentItem::TextureGroup:
            load = loadTextureGroupFile(dir_, change.index, change.bytes);
            if (!load.found) change.bytes = embeddedBytes(textureGroupFile(change.index));
            break;
        case ContentItem::Scene:
            load = loadSceneFile(dir_, change.index, change.bytes);
            if (!load.found) change.bytes = embeddedBytes(sceneStream(change.index));
            break;
        case ContentItem::Music:
            load = loadMusicFile(dir_, change.bytes);
            if (!load.found) change.bytes = embeddedBytes(moduleBytes());
            break;
    }
    change.error = load.error;
    if (!change.error.empty()) change.bytes.clear();
    std::lock_guard lock(mutex_);
    // A newer change of the same item replaces one not yet taken.
    for (auto& waiting : ready_)
        if (waiting.item == change.item && waiting.index == change.index) {
            waiting = std::move(change);
            return;
        }
    ready_.push_back(std::move(change));
}

std::vector<ContentChange> ContentWatcher::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(ready_, {});
}

}  // namespace zemb
