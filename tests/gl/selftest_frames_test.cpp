// The eight self-test frames against the pixels they must show.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/d3d/selftest.h"

namespace zemb::test {
namespace {

struct Expected {
    const char* frame;
    int x, y;
    Rgb colour;
};

// Sample points away from edges, where no filtering or rounding rule decides.
const Expected kExpected[] = {
    {"clear", 0, 0, {0x33, 0x66, 0x99}},
    {"clear", 639, 479, {0x33, 0x66, 0x99}},
    {"textured", 160, 120, {255, 0, 0}},
    {"textured", 480, 120, {0, 255, 0}},
    {"textured", 160, 360, {0, 0, 255}},
    {"textured", 480, 360, {255, 255, 255}},
    {"textured", 0, 0, {255, 0, 0}},  // the top-left pixel samples texel (0, 0), as D3D does
    {"textured", 639, 479, {255, 255, 255}},
    {"lit", 320, 240, {128, 64, 255}},
    {"lit", 5, 5, {128, 64, 255}},
    {"gamma", 160, 120, {0, 255, 255}},
    {"gamma", 480, 120, {255, 0, 255}},
    {"gamma", 160, 360, {255, 255, 0}},
    {"gamma", 480, 360, {0, 0, 0}},
    {"blend-add", 320, 240, {128, 96, 80}},
    {"blend-alpha", 320, 240, {127, 127, 127}},
    {"depth-cull", 100, 240, {255, 0, 0}},   // left third: red, the culled blue quad leaves it
    {"depth-cull", 320, 240, {0, 255, 0}},   // middle: green in front of red
    {"depth-cull", 540, 240, {0, 255, 0}},   // right third: green alone
    {"upload16", 320, 240, {255, 123, 8}},   // (31, 15, 1) in five bits, widened
};

class SelftestFrames : public GlFixture {};

TEST_F(SelftestFrames, EveryFrameShowsItsExpectedPixels) {
    for (const SelftestFrame& selftest : selftestFrames()) {
        SCOPED_TRACE(selftest.name);
        selftest.draw(*device);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_EQ(frame.width, 640);
        for (const Expected& e : kExpected) {
            if (std::string(e.frame) != selftest.name) continue;
            const std::uint8_t* p = frame.pixel(e.x, e.y);
            EXPECT_TRUE(near(p, e.colour, 2)) << "at " << e.x << "," << e.y << ": " << describe(p);
        }
        EXPECT_TRUE(failedSelftestProbes(selftest.name, frame).empty());  // the verdict zembtool prints
    }
}

TEST(SelftestProbes, AWrongOrMissingFrameFailsItsProbes) {
    FrameImage black;
    black.width = 640, black.height = 480;
    black.rgba.assign(640u * 480u * 4u, 0);
    struct Case {
        const char* frame;
        std::size_t probes, failed;
    } cases[] = {
        {"clear", 2, 2},      // black is not (0x33, 0x66, 0x99)
        {"gamma", 4, 3},      // only the black quadrant matches
        {"nope", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selftestProbes(c.frame).size(), c.probes) << c.frame;
        EXPECT_EQ(failedSelftestProbes(c.frame, black).size(), c.failed) << c.frame;
    }
    std::uint8_t* corner = &black.rgba[(360u * 640u + 480u) * 4u];  // the probe expecting (0, 0, 0)
    corner[0] = 2;  // within the tolerance
    EXPECT_EQ(failedSelftestProbes("gamma", black).size(), 3u);
    corner[0] = 3;  // past it
    EXPECT_EQ(failedSelftestProbes("gamma", black).size(), 4u);
    FrameImage empty;
    EXPECT_EQ(failedSelftestProbes("upload16", empty).size(), 1u);  // no frame at all fails every probe
}

TEST_F(SelftestFrames, TheListHasTheEightFramesInOrder) {
    std::vector<std::string> names;
    for (const SelftestFrame& f : selftestFrames()) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"clear", "textured", "lit", "gamma", "blend-add", "blend-alpha",
                                               "depth-cull", "upload16"}));
    EXPECT_EQ(findSelftestFrame("nope"), nullptr);
}

TEST(A1R5G5B5, KeepsTheTopBitsTruncated) {
    EXPECT_EQ(toA1R5G5B5Pixel(D3DCOLOR_ARGB(128, 255, 127, 8)), std::uint16_t(1 << 15 | 31 << 10 | 15 << 5 | 1));
    EXPECT_EQ(toA1R5G5B5Pixel(D3DCOLOR_ARGB(127, 7, 8, 255)), std::uint16_t(0 << 15 | 0 << 10 | 1 << 5 | 31));
}

}  // namespace
}  // namespace zemb::test
