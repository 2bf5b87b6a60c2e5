// The browser page's URL options (?part=N, ?size=WxH) as index.html passes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/web/web_options.h"

namespace zemb::test {
namespace {

// One parameterised case: the arguments, the expected part and size, and how many warnings they
// should produce.
struct WebOptionsCase {
    const char* name;
    std::vector<std::string> args;
    int part, width, height;
    size_t warnings;
};

class WebOptionsTest : public ::testing::TestWithParam<WebOptionsCase> {};

// Whatever is invalid falls back to part 1 and a 640x480 size, adding one warning per rejected
// option.
TEST_P(WebOptionsTest, ReadsOrFallsBack) {
    const WebOptionsCase& c = GetParam();
    std::vector<std::string> warnings;
    const WebOptions o = parseWebOptions(c.args, &warnings);
    EXPECT_EQ(o.part, c.part);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_EQ(warnings.size(), c.warnings);
}

// The cases fix these rules: part runs from 1 to 6; width and height run from 64 to 4096
// inclusive, separated by x or X; a bad size replaces both dimensions; a missing value or an
// unknown option each adds one warning. The generator names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebOptionsTest,
    ::testing::Values(
        WebOptionsCase{"None", {}, 1, 640, 480, 0},
        WebOptionsCase{"Part", {"--part", "4"}, 4, 640, 480, 0},
        WebOptionsCase{"LastPart", {"--part", "6"}, 6, 640, 480, 0},
        WebOptionsCase{"PartZero", {"--part", "0"}, 1, 640, 480, 1},
        WebOptionsCase{"PartSeven", {"--part", "7"}, 1, 640, 480, 1},
        WebOptionsCase{"PartNotANumber", {"--part", "two"}, 1, 640, 480, 1},
        WebOptionsCase{"PartTrailingText", {"--part", "3x"}, 1, 640, 480, 1},
        WebOptionsCase{"PartMissingValue", {"--part"}, 1, 640, 480, 1},
        WebOptionsCase{"Size", {"--size", "1280x720"}, 1, 1280, 720, 0},
        WebOptionsCase{"SizeCapitalX", {"--size", "800X600"}, 1, 800, 600, 0},
        WebOptionsCase{"SizeTooSmall", {"--size", "10x10"}, 1, 640, 480, 1},
        WebOptionsCase{"SizeTooLarge", {"--size", "9000x480"}, 1, 640, 480, 1},
        WebOptionsCase{"SizeBounds", {"--size", "64x4096"}, 1, 64, 4096, 0},
        WebOptionsCase{"SizeBoundsOtherWay", {"--size", "4096X64"}, 1, 4096, 64, 0},
        WebOptionsCase{"SizeJustTooNarrow", {"--size", "63x480"}, 1, 640, 480, 1},
        WebOptionsCase{"SizeJustTooTall", {"--size", "640x4097"}, 1, 640, 480, 1},
        WebOptionsCase{"SizeHalf", {"--size", "800x"}, 1, 640, 480, 1},
        WebOptionsCase{"SizeNegative", {"--size", "-800x600"}, 1, 640, 480, 1},
        WebOptionsCase{"SizeHuge", {"--size", "99999999999x600"}, 1, 640, 480, 1},
        WebOptionsCase{"Both", {"--size", "1024x768", "--part", "2"}, 2, 1024, 768, 0},
        WebOptionsCase{"Unknown", {"--fast"}, 1, 640, 480, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Warnings come in argument order, with exact wording that states the value used instead.
TEST(WebOptionsWarnings, SayWhatIsUsedInstead) {
    std::vector<std::string> warnings;
    parseWebOptions({"--size", "10x10", "--part", "9", "--fast"}, &warnings);
    const std::vector<std::string> expected = {
        "size '10x10' is not WIDTHxHEIGHT (64 to 4096 each); using 640x480",
        "part '9' is not a part from 1 to 6; starting at 1",
        "unknown option '--fast' ignored",
    };
    EXPECT_EQ(warnings, expected);
}

// argv[0] is not read as an option but prefixes each printed warning, and each warning is printed
// as its own line on stdout. A valid size still applies even when the part is rejected.
TEST(WebOptionsWarnings, ProgramArgumentsPrintTheirWarnings) {
    char program[] = "zemb", part[] = "--part", nine[] = "9", size[] = "--size", wide[] = "1024x512";
    char* argv[] = {program, part, nine, size, wide};
    ::testing::internal::CaptureStdout();
    const WebOptions o = webOptionsOf(5, argv);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "zemb: part '9' is not a part from 1 to 6; starting at 1\n");
    EXPECT_EQ(o.part, 1);
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 512);
}

TEST(WebOptionsWarnings, MayBeLeftOut) {
    // A null warning sink is accepted, and the fallback to part 1 still happens.
    EXPECT_EQ(parseWebOptions({"--part", "9"}, nullptr).part, 1);
}

}  // namespace
}  // namespace zemb::test
