// Every fuzz target on its seeds and on every input kept under
// fuzz/regressions/<target>/ (findings of earlier fuzz runs, each named for
// what it found): none may crash, hang or trip a sanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "platform/debug/debug_output.h"

namespace zemb::fuzz {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so the target gets the stored bytes with no newline
// translation.
Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parameter is a fuzz target's name, and each test looks that target up again through
// target().
class FuzzReplay : public ::testing::TestWithParam<const char*> {
protected:
    // Throws instead of using ASSERT because gtest's ASSERT macros only work in functions
    // returning void; gtest reports the exception as a test failure.
    const FuzzTarget& target() const {
        const FuzzTarget* t = findFuzzTarget(GetParam());
        if (!t) throw std::runtime_error(std::string("no fuzz target ") + GetParam());
        return *t;
    }
};

// A target must supply at least one seed, and each seed must be non-empty; a crash or sanitizer
// report during run() fails the whole test binary.
TEST_P(FuzzReplay, SeedsRun) {
    const std::vector<Bytes> seeds = target().seeds();
    ASSERT_FALSE(seeds.empty());
    for (const Bytes& seed : seeds) {
        ASSERT_FALSE(seed.empty());
        target().run(seed.data(), seed.size());
    }
}

// The folder must exist for every target, even with no findings in it; subfolders and names
// starting with "." are skipped, and SCOPED_TRACE names the file being replayed if it fails.
TEST_P(FuzzReplay, KeptFindingsRun) {
    const fs::path folder = fs::path(ZEMB_SOURCE_DIR) / "fuzz" / "regressions" / GetParam();
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Bytes input = readAll(entry.path());
        target().run(input.data(), input.size());
    }
}

// The comparison is order-sensitive, so the registry must list the targets in exactly this order,
// the same six names as the instantiation below.
TEST(FuzzTargets, OneNamedTargetPerFormat) {
    const std::vector<std::string> expected = {"ops", "textures", "scene", "zsrc", "mesh", "music"};
    std::vector<std::string> names;
    for (const FuzzTarget& t : fuzzTargets()) names.push_back(t.name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(findFuzzTarget("nothing"), nullptr);
}

// The generator uses each target name as the test-name suffix, so names must stay valid gtest
// identifiers (letters, digits, underscores).
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values("ops", "textures", "scene", "zsrc", "mesh", "music"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace zemb::fuzz
