// zemb's command line end to end: help, version, bad options.
#include <gtest/gtest.h>

#include "support/run_command.h"

namespace zemb {
namespace {

using test::builtProgram;
using test::runCommand;

TEST(ZembOptions, HelpVersionAndBadOptions) {
    auto r = runCommand(builtProgram("zemb") + " --help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--capture OUT"), std::string::npos);

    r = runCommand(builtProgram("zemb") + " --version");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("zemb ", 0), 0u);

    for (const char* bad : {"--bogus", "--mode 640", "--fps 30", "--capture", "--mode 123x45 --windowed"}) {
        r = runCommand(builtProgram("zemb") + " " + bad);
        EXPECT_EQ(r.exitCode, 2) << bad;
        // One line: what is wrong, and where the usage is.
        EXPECT_EQ(r.err.rfind("zemb: ", 0), 0u) << bad;
        EXPECT_NE(r.err.find(". See 'zemb --help'.\n"), std::string::npos) << bad;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << bad;
        EXPECT_TRUE(r.out.empty()) << bad;
    }
}

TEST(ZembHeadless, PrintsTheTitleOnceASecond) {
    const auto r = runCommand("timeout -s INT 8 " + builtProgram("zemb") + " --headless");
    EXPECT_EQ(r.exitCode, 124) << "still running when stopped: " << r.err;
    ASSERT_EQ(r.out.rfind("Vindra Zemb Intro deluxe [LOADING]\n", 0), 0u) << r.out;
    int titles = 0;
    for (std::size_t pos = 0; (pos = r.out.find("Vindra Zemb Intro deluxe [part 1/6] [time = ", pos)) != std::string::npos; ++pos)
        ++titles;
    EXPECT_GE(titles, 2) << r.out;
    EXPECT_LE(titles, 9) << "about one a second, not one a frame";
}

TEST(ZembHeadless, SecondsMakeATimedRunThatEndsWithZero) {
    const auto r = runCommand("timeout -s KILL 120 " + builtProgram("zemb") + " --headless --seconds 2");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Vindra Zemb Intro deluxe [part 1/6] [time = "), std::string::npos) << r.out;
    // Standard output carries the titles only: the weld's trace line goes to the debug output.
    EXPECT_EQ(r.out.find("limitval"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zemb
