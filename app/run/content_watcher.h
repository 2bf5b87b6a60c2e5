// --watch: a worker thread that looks at the content directory's files every
// few milliseconds and, when one changes, reads, assembles and checks what
// changed. The results wait in a queue until the demo thread takes them at a
// frame boundary; the demo thread alone touches the device and the scenes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/preview/content_change.h"

namespace zemb {

class ContentWatcher final : public ContentChangeSource {
public:
    explicit ContentWatcher(std::string dir, int pollMs = 20);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    // The changes read since the last call, oldest first.
    std::vector<ContentChange> take() override;
    // Looks once (the thread's body; tests call it directly on a watcher made with
    // pollMs 0). A changed file is read on the second poll that finds it unchanged
    // since the first.
    void poll();

private:
    struct Stamp {
        std::int64_t time = 0;
        std::uintmax_t size = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampOf(const std::string& path) const;
    void readAgain(const std::string& path);

    std::string dir_;
    std::map<std::string, Stamp> stamps_;     // as last read
    std::map<std::string, Stamp> unsettled_;  // changed since, as seen on the last poll
    std::mutex mutex_;
    std::vector<ContentChange> ready_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace zemb
