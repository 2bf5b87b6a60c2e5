// Pixel helpers, the texture store, uploads and the four-group build.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/trace_device.h"
#include "texture/pixel_helpers.h"
#include "texture/scratch_buffers.h"
#include "texture/texture_group.h"
#include "texture/texture_store.h"
#include "texture_test_support.h"

namespace zemb::test {
namespace {

class TextureBuild : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        resetTextureStore();
        setRenderDevice(&device);
    }
    void TearDown() override { setRenderDevice(nullptr); }

    // The bytes uploaded into texture k (resources are numbered from 1).
    const std::vector<BYTE>& texels(int k) { return device.resource(k + 1)->bytes; }

    TraceDevice device;
};

TEST_F(TextureBuild, HelpersSplitMergeGreyColourise) {
    fillSlot(0, packPixel(1, 2, 3, 4));
    splitPlanes(imageSlot(0));
    EXPECT_EQ(channelPlanes().alpha[5], 1);
    EXPECT_EQ(channelPlanes().red[5], 2);
    EXPECT_EQ(channelPlanes().green[5], 3);
    EXPECT_EQ(channelPlanes().blue[5], 4);
    mergePlanes(imageSlot(1));
    EXPECT_EQ(slotHash(1), slotHash(0));

    fillSlot(2, packPixel(9, 255, 255, 254));
    greyMap(imageSlot(2));
    EXPECT_EQ(byteMap().values[0], 254);  // 764 / 3, alpha ignored

    std::memset(byteMap().values, 128, kPixelCount);
    colourise(imageSlot(3), {255, 128, 0});
    EXPECT_EQ(pixelAt(3, 0, 0), packPixel(255, 127, 64, 0));
    std::memset(byteMap().values, 255, kPixelCount);
    colourise(imageSlot(3), {255, 255, 255});
    EXPECT_EQ(pixelAt(3, 0, 0), packPixel(255, 254, 254, 254));
}

TEST_F(TextureBuild, SixteenBitConversionTruncates) {
    const std::uint8_t pixels[8] = {8, 127, 255, 128, /* */ 255, 255, 255, 127};
    std::uint16_t words[2];
    toA1R5G5B5(words, pixels, 2);
    EXPECT_EQ(words[0], (1 << 15) | (31 << 10) | (15 << 5) | 1);
    EXPECT_EQ(words[1], 0x7FFF);
}

TEST_F(TextureBuild, UploadCreatesManagedTextureAndCopiesRows) {
    fillNoise(0, 4);
    IDirect3DTexture8* texture = uploadImage(imageSlot(0).bytes(), 256, 256, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device.callTexts(), std::vector<std::string>{"CreateTexture(256, 256, 1, 0, 21, 1)"});
    EXPECT_EQ(device.resource(1)->pool, D3DPOOL_MANAGED);
    EXPECT_EQ(device.resource(1)->lockCount, 1);
    EXPECT_EQ(std::memcmp(texels(0).data(), imageSlot(0).bytes(), kImageBytes), 0);

    uploadImage(imageSlot(0).bytes(), 256, 256, true);
    EXPECT_EQ(device.resource(2)->format, D3DFMT_A1R5G5B5);
    // Every pixel: the top bit of alpha and the top five bits of red, green, blue.
    int wrong = 0;
    for (int i = 0; i < kPixelCount; ++i) {
        std::uint16_t word;
        std::memcpy(&word, device.resource(2)->bytes.data() + 2 * i, 2);
        const std::uint32_t p = imageSlot(0).pixels[i];
        const int expected = (alphaOf(p) >= 128) << 15 | (redOf(p) / 8) << 10 | (greenOf(p) / 8) << 5 | blueOf(p) / 8;
        if (word != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

// A group stream and keep list written byte by byte from the format: two
// operators (CheckerOp into slot 1: 2 x 2 red squares, not inverted; then
// BrightnessOp halving slot 1), then a keep list naming slot 1.
TEST_F(TextureBuild, ReadsAHandWrittenGroup) {
    const Bytes stream = {0x02, 0x0B, 0x01, 0x01, 0x02, 0x02, 0xFF, 0x00, 0x00, 0x0C, 0x01, 0x40};
    const Bytes keep = {0x01, 0x01};
    TextureGroup group{stream, keep};
    EXPECT_EQ(buildTextures({&group, 1}, 32), "");
    const TextureStore& store = textureStore();
    // Cell (0, 0) is 0, cell (1, 0) is 255 coloured (254, 0, 0); then halved.
    EXPECT_EQ(store.images[0].pixels[pixelIndex(0, 0)], packPixel(127, 0, 0, 0));
    EXPECT_EQ(store.images[0].pixels[pixelIndex(128, 0)], packPixel(127, 127, 0, 0));
    EXPECT_EQ(store.images[0].pixels[pixelIndex(128, 128)], packPixel(127, 0, 0, 0));
    EXPECT_EQ(store.images[0].pixels[pixelIndex(0, 255)], packPixel(127, 127, 0, 0));
}

// Four small groups: group 0 writes slots 0 and 1 and keeps 1, 2 (2 is never
// written) and 1 again; group 1 keeps slot 0 (written by group 0 only);
// group 2 keeps nothing; group 3 writes slot 5 and keeps it.
struct FourGroups {
    Bytes streams[4] = {
        groupStream({record(0, {0, 1, 3, 255, 255, 255}), record(12, {1, 200}), record(5, {1, 0, 0, 0})}),
        groupStream({}),
        groupStream({record(11, {0, 1, 2, 2, 10, 20, 30})}),
        groupStream({record(4, {5, 128, 128, 0, 0, 255, 0, 0})}),
    };
    Bytes keeps[4] = {{3, 1, 2, 1}, {1, 0}, {0}, {1, 5}};
    std::vector<TextureGroup> groups() const {
        std::vector<TextureGroup> out;
        for (int g = 0; g < 4; ++g) out.push_back({streams[g], keeps[g]});
        return out;
    }
};

TEST_F(TextureBuild, BuildRunsGroupsKeepsImagesAndUploadsTen) {
    FourGroups content;
    EXPECT_EQ(buildTextures(content.groups(), 32), "");
    const TextureStore& store = textureStore();
    // Kept: 0 = g0 slot 1, 1 = g0 slot 2 (never written), 2 = g0 slot 1 again,
    // 3 = g1 slot 0 (cleared at the group start), 4 = g3 slot 5; 5..9 unused.
    EXPECT_EQ(std::memcmp(store.images[0].pixels, store.images[2].pixels, kImageBytes), 0);
    for (int k : {1, 3, 5, 6, 7, 8, 9})
        for (std::uint32_t p : store.images[k].pixels) ASSERT_EQ(p, 0u) << "image " << k;
    EXPECT_NE(store.images[0].pixels[0], 0u);
    EXPECT_EQ(store.images[4].pixels[pixelIndex(128, 128)], packPixel(255, 253, 0, 0));

    ASSERT_EQ(device.callsNamed("CreateTexture").size(), 10u);
    for (int k = 0; k < kTextureCount; ++k) {
        EXPECT_EQ(textureHandle(k), store.handles[k]);
        EXPECT_EQ(device.resourceId(textureHandle(k)), k + 1);  // uploaded in number order
        EXPECT_EQ(std::memcmp(texels(k).data(), store.images[k].bytes(), kImageBytes), 0) << k;
    }
    EXPECT_EQ(textureHandle(10), nullptr);
    EXPECT_EQ(storeImage(12), store.images[2].bytes());
}

TEST_F(TextureBuild, SixteenBitModesUploadA1R5G5B5) {
    FourGroups content;
    for (int bits : {16, 15}) {
        device.clearCalls();
        buildTextures(content.groups(), bits);
        for (const TraceCall& call : device.callsNamed("CreateTexture")) EXPECT_EQ(call.args[4], 25.0) << bits;
    }
    device.clearCalls();
    buildTextures(content.groups(), 32);
    for (const TraceCall& call : device.callsNamed("CreateTexture")) EXPECT_EQ(call.args[4], 21.0);
}

TEST_F(TextureBuild, KeepListBeyondTenImagesIsDropped) {
    const Bytes stream = groupStream({record(0, {0, 1, 3, 255, 255, 255})});
    const Bytes keep = {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes badSlot = {1, 40};
    TextureGroup groups[2] = {{stream, badSlot}, {stream, keep}};
    buildTextures(groups, 32);
    for (std::uint32_t p : textureStore().images[0].pixels) ASSERT_EQ(p, 0u);  // slot 40: black
    EXPECT_NE(textureStore().images[9].pixels[0], 0u);
    EXPECT_EQ(device.callsNamed("CreateTexture").size(), 10u);
}

TEST_F(TextureBuild, TruncatedStreamStopsTheGroupWithAnError) {
    Bytes stream = groupStream({record(12, {0, 255}), record(0, {1, 1, 3, 255, 255, 255})});
    stream.pop_back();
    const Bytes keep = {1, 1};
    TextureGroup group{stream, keep};
    const std::string error = buildTextures({&group, 1}, 32);
    EXPECT_NE(error.find("group 0: offset 8"), std::string::npos) << error;
    const Bytes mesh = {1, 17, 0, 0, 0};
    TextureGroup meshGroup{mesh, keep};
    EXPECT_NE(runGroupOperators(meshGroup).find("not a texture operator"), std::string::npos);
}

// The whole state a group run leaves: every slot and the byte map.
struct RunState {
    std::vector<std::uint64_t> slots;
    std::vector<std::uint8_t> map;
    std::string error;
    bool operator==(const RunState&) const = default;
};

RunState stateAfter(std::string error) {
    RunState s;
    for (int k = 0; k < kSlotCount; ++k) s.slots.push_back(slotHash(k));
    s.map.assign(byteMap().values, byteMap().values + kPixelCount);
    s.error = std::move(error);
    return s;
}

// A group run a piece at a time (a blur of n passes as pieces of at most eight)
// leaves the slots, the byte map and the fault exactly as the run in one go,
// and no piece runs more than eight blur passes (pieces counted by hand).
TEST_F(TextureBuild, GroupRunInPiecesMatchesTheRunInOneGo) {
    const Bytes plasma = record(0, {0, 1, 3, 255, 200, 100});
    struct Case {
        const char* name;
        Bytes stream;
        int pieces;
    } cases[] = {
        {"blur into another slot", groupStream({plasma, record(1, {1, 0, 20})}), 1 + 3},
        {"blur in place", groupStream({plasma, record(1, {0, 0, 17}), record(12, {0, 90})}), 1 + 3 + 1},
        {"eight passes: one piece", groupStream({plasma, record(1, {2, 0, 8})}), 2},
        {"nine passes: two pieces", groupStream({plasma, record(1, {2, 0, 9})}), 3},
        {"a blur from no slot does nothing", groupStream({plasma, record(1, {0, 40, 20})}), 2},
        {"255 passes", groupStream({plasma, record(1, {3, 0, 255})}), 1 + 32},
        {"a record that is no texture operator", groupStream({plasma, record(1, {1, 0, 12}), record(20, {0})}), 1 + 2 + 1},
        {"no operators", groupStream({}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextureGroup group{c.stream, {}};
        std::memset(byteMap().values, 7, kPixelCount);
        const RunState whole = stateAfter(runGroupOperators(group));

        std::memset(byteMap().values, 7, kPixelCount);
        fillNoise(4, 9);  // cleared by the run, as by the run in one go
        GroupRun run(group);
        int pieces = 0;
        while (!run.done() && pieces < 1000) {
            run.step();
            ++pieces;
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_TRUE(run.step());  // done stays done
        EXPECT_TRUE(stateAfter(run.error()) == whole);
    }
}

// Images kept into a caller's array leave the store as it was.
TEST_F(TextureBuild, KeepIntoOtherImagesLeavesTheStore) {
    FourGroups content;
    const std::vector<TextureGroup> groups = content.groups();
    runGroupOperators(groups[3]);
    std::unique_ptr<ImageSlot[]> images(new ImageSlot[kTextureCount]());
    EXPECT_EQ(keepGroupImages(groups[3], 2, images.get()), 3);
    EXPECT_EQ(std::memcmp(images[2].pixels, imageSlot(5).pixels, kImageBytes), 0);
    for (int k = 0; k < kTextureCount; ++k)
        for (std::uint32_t p : textureStore().images[k].pixels) ASSERT_EQ(p, 0u) << "store image " << k;
}

}  // namespace
}  // namespace zemb::test
