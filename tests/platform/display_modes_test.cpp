// The modes of a display that is not a monitor (headless, a page's canvas):
// what the setup dialog lists there.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/d3d/video.h"

namespace zemb {
namespace {

TEST(StandardDisplayModes, AreDistinct32BitModesAt60HzInTheAdaptersOrder) {
    const std::vector<D3DDISPLAYMODE> modes = standardDisplayModes();
    ASSERT_FALSE(modes.empty());
    for (const D3DDISPLAYMODE& m : modes) {
        EXPECT_EQ(m.Format, D3DFMT_X8R8G8B8) << m.Width << " x " << m.Height;
        EXPECT_EQ(m.RefreshRate, 60u) << m.Width << " x " << m.Height;
    }
    // adapterDisplayModes' order (video.h): width, then height, strictly rising here.
    for (std::size_t i = 1; i < modes.size(); ++i)
        EXPECT_LT(std::tuple(modes[i - 1].Width, modes[i - 1].Height), std::tuple(modes[i].Width, modes[i].Height))
            << "mode " << i;
}

TEST(StandardDisplayModes, IncludeTheDemosOwnSizeAndFullHd) {
    const std::vector<D3DDISPLAYMODE> modes = standardDisplayModes();
    auto has = [&](UINT w, UINT h) {
        for (const D3DDISPLAYMODE& m : modes)
            if (m.Width == w && m.Height == h) return true;
        return false;
    };
    EXPECT_TRUE(has(640, 480));
    EXPECT_TRUE(has(1920, 1080));
    EXPECT_EQ(modes.front().Width, 640u);  // nothing smaller than the demo's native size
}

}  // namespace
}  // namespace zemb
