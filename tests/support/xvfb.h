// An Xvfb server for tests that need a real display, on a display number the
// server picks itself. Stopped by the destructor.
#pragma once

#include <string>

namespace zemb::test {

class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb();

    // Starts the server and waits until a client can connect; false when Xvfb is
    // missing or never accepted a connection (after a few attempts).
    bool start();
    // ":N", empty until started.
    const std::string& display() const { return display_; }
    // What the last server attempt wrote to standard error.
    std::string log() const;

private:
    bool startOnce();
    void stop();

    int pid_ = 0;
    std::string dir_;
    std::string display_;
};

}  // namespace zemb::test
