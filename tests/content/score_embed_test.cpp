// The music travels as its score: the programs carry the text of
// content/music/score.txt and compose the module at start-up. What they compose
// must be the module the build's xmgen writes from the same file, byte for
// byte, so that captures keep the same music.wav.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/embedded.h"

namespace zemb::test {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text(EmbeddedBytes bytes) { return {reinterpret_cast<const char*>(bytes.data), bytes.size}; }

// Little-endian fields of the XM header (the format's own layout).
unsigned u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

TEST(EmbeddedScore, IsTheScoreFileWholeAndUnchanged) {
    const std::string file = slurp(std::string(ZEMB_SOURCE_DIR) + "/content/music/score.txt");
    ASSERT_FALSE(file.empty());
    // Whole: no terminating zero of the generated literal counted, nothing cut off.
    EXPECT_EQ(text(scoreBytes()), file);
}

TEST(EmbeddedScore, ComposesTheModuleTheBuildWrote) {
    // generated/content/zemb.xm is the xmgen program's output for score.txt.
    const std::string built = slurp(std::string(ZEMB_BINARY_DIR) + "/generated/content/zemb.xm");
    ASSERT_FALSE(built.empty());
    const EmbeddedBytes module = moduleBytes();
    ASSERT_EQ(module.size, built.size());
    EXPECT_EQ(text(module), built);
    // Composed once: the player keeps the pointer for the whole run.
    EXPECT_EQ(moduleBytes().data, module.data);
    const std::vector<std::uint8_t> again = composeEmbeddedModule();
    EXPECT_EQ(std::string(again.begin(), again.end()), built) << "composing is deterministic";
}

TEST(EmbeddedScore, TheModuleIsAnXmOfTheScoresShape) {
    const std::string xm = text(moduleBytes());
    ASSERT_GE(xm.size(), 80u);
    EXPECT_EQ(xm.substr(0, 17), "Extended Module: ");
    EXPECT_EQ(xm.substr(17, 14), std::string("zemb - vindra\0", 14)) << "the score's title";
    EXPECT_EQ(static_cast<unsigned char>(xm[37]), 0x1Au);
    EXPECT_EQ(u16(xm, 58), 0x0104u) << "format version";
    EXPECT_EQ(u16(xm, 64), 12u) << "six sections of two patterns";
    // One module channel per channel line of the score.
    const std::string score = text(scoreBytes());
    unsigned channels = 0;
    for (std::size_t at = 0; (at = score.find("\nchannel ", at)) != std::string::npos; ++at) ++channels;
    EXPECT_EQ(u16(xm, 68), channels);
    // Change detector (labelled as such): the module the build embedded before
    // the programs composed it was this many bytes.
    EXPECT_EQ(xm.size(), 196999u);
}

}  // namespace
}  // namespace zemb::test
