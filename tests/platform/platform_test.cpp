// The process-wide generator, the Windows-1252 mapping of text bytes, and the
// TraceDevice's recording and read-back.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d/trace_device.h"
#include "platform/font/cp1252.h"
#include "platform/random/random.h"

namespace zemb {
namespace {

// Each step sets state = state × 1103515245 + 12345 and returns bits 16–30 of the new state. From
// seed 1 the state becomes 1103527590; 1103527590 >> 16 = 16838, which is also the value checked
// after srand(1). Seed 0 gives 12345, whose top bits are 0.
TEST(Random, FollowsTheLinearCongruentialSequenceFromState1) {
    setRandState(1);
    std::uint32_t state = 1;
    for (int i = 0; i < 1000; ++i) {
        state = state * 1103515245u + 12345u;
        ASSERT_EQ(rand(), static_cast<int>((state >> 16) & 0x7FFF));
    }
    srand(1);
    EXPECT_EQ(rand(), 16838);  // first draw after seeding with 1
    srand(0);
    EXPECT_EQ(rand(), 0);
}

// Bytes below 0x80 and from 0xA0 up pass through unchanged. 0x80–0x9F go through the table, and
// unassigned bytes such as 0x81 and 0x9D give 0.
TEST(Cp1252, MapsTheHighControlRangeAndPassesLatin1Through) {
    const struct {
        unsigned char byte;
        std::uint32_t unicode;
    } cases[] = {
        {0x41, 0x41}, {0x7F, 0x7F}, {0x80, 0x20AC}, {0x81, 0}, {0x8A, 0x0160},
        {0x9D, 0}, {0x9F, 0x0178}, {0xA0, 0xA0}, {0xE9, 0xE9}, {0xFF, 0xFF},
    };
    for (const auto& c : cases) EXPECT_EQ(toUnicode(c.byte), c.unicode) << int(c.byte);
}

// The device numbers resources from 1 in creation order (texture 1, vertex buffer 2) and records
// each call as text, with enum values as plain numbers.
TEST(TraceDevice, KeepsWrittenTextureAndBufferBytes) {
    TraceDevice device;
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device.CreateTexture(4, 2, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    // 4 pixels × 2 bytes of A1R5G5B5 give a pitch of 8, so byte 8 begins row 1.
    EXPECT_EQ(locked.Pitch, 8);
    static_cast<BYTE*>(locked.pBits)[8] = 0xAB;  // row 1, first byte
    texture->UnlockRect(0);

    IDirect3DVertexBuffer8* vb = nullptr;
    device.CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, kMeshFvf, D3DPOOL_DEFAULT, &vb);
    BYTE* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memset(data, 7, 64);
    vb->Unlock();
    device.SetStreamSource(0, vb, kMeshVertexStride);
    device.SetTexture(1, texture);

    // The bytes written through the locks are read back from the device's own copy.
    EXPECT_EQ(device.resource(1)->bytes[8], 0xAB);
    EXPECT_EQ(device.resource(2)->bytes[63], 7);
    EXPECT_EQ(device.textureId(1), 1);
    const std::vector<std::string> expected = {
        "CreateTexture(4, 2, 1, 0, 25, 1)", "CreateVertexBuffer(64, 512, 274, 0)", "SetStreamSource(0, 2, 32)",
        "SetTexture(1, 1)"};
    EXPECT_EQ(device.callTexts(), expected);
}

// The outer device passes creation, locks and states through to the inner one. The inner device
// therefore holds the written index byte and records as many calls.
TEST(TraceDevice, WrapsAnotherDeviceAndForwardsWrites) {
    TraceDevice inner;
    TraceDevice outer(&inner);
    IDirect3DIndexBuffer8* ib = nullptr;
    outer.CreateIndexBuffer(6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib);
    BYTE* data = nullptr;
    ib->Lock(0, 0, &data, 0);
    data[0] = 3;
    ib->Unlock();
    outer.SetRenderState(D3DRS_LIGHTING, 1);
    EXPECT_EQ(inner.resource(1)->bytes[0], 3);
    EXPECT_EQ(inner.renderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(inner.calls().size(), outer.calls().size());
}

}  // namespace
}  // namespace zemb
