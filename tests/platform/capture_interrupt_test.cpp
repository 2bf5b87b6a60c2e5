// Ctrl-C and SIGTERM while a capture runs: caught as a flag while the guard
// lives, and the handlers that were there before back afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "platform/system/capture_interrupt.h"

namespace zemb {
namespace {

std::atomic<int> gOwnHandlerSaw{0};
extern "C" void ownHandler(int signal) { gOwnHandlerSaw.store(signal); }

TEST(CaptureInterrupt, CatchesBothSignalsAndRestoresTheHandlersBefore) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        gOwnHandlerSaw.store(0);
        auto* before = std::signal(signal, ownHandler);
        {
            CaptureInterrupt interrupt;
            EXPECT_EQ(CaptureInterrupt::received(), 0);
            std::raise(signal);
            EXPECT_EQ(CaptureInterrupt::received(), signal);
            EXPECT_EQ(CaptureInterrupt::exitCode(), 128 + signal);
            EXPECT_EQ(gOwnHandlerSaw.load(), 0);
        }
        std::raise(signal);  // our handler again, not the capture's
        EXPECT_EQ(gOwnHandlerSaw.load(), signal);
        std::signal(signal, before);
    }
}

TEST(CaptureInterrupt, ANewGuardClearsTheFlag) {
    auto* before = std::signal(SIGINT, ownHandler);
    {
        CaptureInterrupt first;
        std::raise(SIGINT);
        ASSERT_EQ(CaptureInterrupt::received(), SIGINT);
    }
    {
        CaptureInterrupt second;
        EXPECT_EQ(CaptureInterrupt::received(), 0);
    }
    std::signal(SIGINT, before);
}

}  // namespace
}  // namespace zemb
