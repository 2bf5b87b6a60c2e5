// Resources and threads: bytes kept in memory and uploaded by the drawing
// thread, the GL context handed between threads, bounds checks, released
// resources, and no shader compiling once every state has been seen.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "gl_fixture.h"
#include "platform/d3d/gl/gl_context.h"

namespace zemb::test {
namespace {

class Resources : public GlFixture {};

TEST_F(Resources, LocksStayInsideTheResource) {
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, kMeshFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    buffers.push_back(vb);
    BYTE* data = nullptr;
    // Offset 32 with size 32 ends exactly at the 64-byte length and is accepted. Asking for one
    // byte more is refused.
    EXPECT_EQ(vb->Lock(32, 32, &data, 0), D3D_OK);
    EXPECT_EQ(vb->Lock(32, 33, &data, 0), D3DERR_INVALIDCALL);
    // An offset past the end is refused even with size 0.
    EXPECT_EQ(vb->Lock(65, 0, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Length(), 64u);

    IDirect3DTexture8* t = texture(8, 4, [](UINT, UINT) { return 0u; });
    D3DLOCKED_RECT whole{}, part{};
    ASSERT_EQ(t->LockRect(0, &whole, nullptr, 0), D3D_OK);
    // Pitch 32 is 8 texels × 4 bytes per row.
    EXPECT_EQ(whole.Pitch, 32);
    const RECT rect{2, 1, 4, 3};
    ASSERT_EQ(t->LockRect(0, &part, &rect, 0), D3D_OK);
    // A sub-rectangle lock points at top·Pitch + left·4: for rect (2, 1) that is 1·32 + 2·4 = 40
    // bytes in.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 1 * 32 + 2 * 4);
    const RECT outside{0, 0, 9, 1};
    // A right edge of 9 goes past the width of 8.
    EXPECT_EQ(t->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(t->LockRect(1, &part, nullptr, 0), D3DERR_INVALIDCALL);  // one level only
}

TEST_F(Resources, CreationRefusesWhatTheDeviceCannotMake) {
    IDirect3DTexture8* t = nullptr;
    // Zero width and a depth-stencil format are both refused, and the out pointer stays null after
    // those refusals.
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(t, nullptr);
    IDirect3DIndexBuffer8* ib = nullptr;
    // Index buffers take only index formats, and a null out pointer is refused rather than written
    // through.
    EXPECT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetVertexShader(0x142), D3DERR_INVALIDCALL);  // vertex colours are not offered
}

TEST_F(Resources, DrawsOutsideTheBuffersAreRefused) {
    beginFrame();
    drawFullScreen();  // leaves a 6-vertex buffer as stream source
    // A triangle list starting at 1 with 2 triangles needs vertices 1 to 6, one past the 6-vertex
    // buffer. Starting at 0 with 3 triangles needs 9.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 3), D3DERR_INVALIDCALL);
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    const WORD indices[6] = {0, 1, 2, 0, 2, 6};  // vertex 6 does not exist
    BYTE* data = nullptr;
    ib->Lock(0, sizeof indices, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    device->SetIndices(ib, 0);
    // Index values are checked as well as counts: the second triangle reads index value 6.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 1), D3D_OK);  // the first three are fine
    // Start index 3 plus 2 × 3 indices needs 9 of the 6 indices.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 3, 2), D3DERR_INVALIDCALL);  // past the end
    device->SetIndices(ib, 4);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 1), D3DERR_INVALIDCALL);  // 4 + 2 = 6
    device->SetStreamSource(0, nullptr, 32);
    // With no stream source, any primitive is refused, but a zero-primitive draw succeeds because
    // it reads no vertices.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), D3D_OK);
    ib->Release();
    endFrame();
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);  // not in a scene any more
}

TEST_F(Resources, AReleasedTextureNoLongerDraws) {
    beginFrame();
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    device->SetTexture(0, t);
    drawFullScreen();  // uploads it (black)
    t->Release();
    drawFullScreen(0.4f);  // the stage has no texture now: opaque white
    endFrame();
    EXPECT_TRUE(near(frame.pixel(320, 240), {255, 255, 255}, 0));
}

TEST_F(Resources, DynamicBuffersRedrawWithTheirNewBytes) {
    beginFrame();
    device->SetTexture(0, solid(0xFFFFFFFFu));
    // In screen coordinates the triangle runs from (−1, 1) to (0, 1) to (0, −1). At y = 0.75 it
    // covers x from −0.875 to 0.
    std::vector<Vertex> left = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {0, 1, 0.5f, 0, 0, -1, 0, 0}, {0, -1, 0.5f, 0, 0, -1, 0, 0}};
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(3 * 32, D3DUSAGE_DYNAMIC, kMeshFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    buffers.push_back(vb);
    device->SetStreamSource(0, vb, 32);
    device->SetVertexShader(kMeshFvf);
    // The second Lock overwrites the bytes the first draw used. The red half shows that the first
    // draw was made with the first contents.
    for (float shift : {0.0f, 1.0f}) {
        BYTE* data = nullptr;
        vb->Lock(0, 0, &data, 0);
        for (Vertex v : left) {
            v.x += shift;
            std::memcpy(data, &v, sizeof v);
            data += sizeof v;
        }
        vb->Unlock();
        device->SetTexture(0, solid(shift == 0 ? 0xFFFF0000u : 0xFF00FF00u));
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    }
    endFrame();
    // (300, 60) lies at about (−0.06, 0.75), inside the unshifted triangle. (620, 60) lies at x ≈
    // 0.94, inside the triangle shifted by 1.
    EXPECT_TRUE(near(frame.pixel(300, 60), {255, 0, 0}, 0));
    EXPECT_TRUE(near(frame.pixel(620, 60), {0, 255, 0}, 0));
}

TEST_F(Resources, NothingCompilesOnceEveryStateHasBeenSeen) {
    IDirect3DTexture8* t = quadrants();
    // Each pass draws three state combinations: a textured quad, a lit quad, and a lit quad with a
    // second stage that adds. It then restores stage 1 and the light, so every pass starts alike.
    auto drawScene = [&] {
        beginFrame();
        device->SetTexture(0, t);
        drawFullScreen();
        device->SetRenderState(D3DRS_LIGHTING, 1);
        device->LightEnable(0, 1);
        drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.4f);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
        device->SetTexture(1, t);
        drawQuad(-0.2f, -0.2f, 0.2f, 0.2f, 0.3f);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->LightEnable(0, 0);
        endFrame();
    };
    drawScene();
    const auto warm = device->stats();
    // The first pass has to compile at least one program per combination drawn.
    EXPECT_GE(warm.programsCompiled, 3u);
    for (int i = 0; i < 3; ++i) drawScene();
    // Repeating the same passes compiles nothing more. The draw count grows linearly, which shows
    // the draws really ran.
    EXPECT_EQ(device->stats().programsCompiled, warm.programsCompiled);
    EXPECT_EQ(device->stats().draws, warm.draws * 4);
}

// Content is made on a thread that never has the GL context, while another
// thread holds it; the thread that draws later uploads it.
TEST_F(Resources, ContentMadeWithoutTheContextDrawsOnTheDrawingThread) {
    ASSERT_TRUE(device->makeCurrent());  // "the main thread" holds the context meanwhile
    IDirect3DTexture8* made = nullptr;
    std::thread builder([&] {
        // The builder never has the context, so texture() must keep the bytes in memory for a
        // later upload.
        EXPECT_FALSE(device->context().isCurrent());
        made = texture(2, 2, [](UINT, UINT) { return 0xFF2040C0u; });
    });
    builder.join();
    ASSERT_NE(made, nullptr);
    device->releaseCurrent();

    // The demo thread takes the context on its first drawing call and keeps it.
    std::thread drawer([&] {
        beginFrame();
        device->SetTexture(0, made);
        drawFullScreen();
        endFrame();
        EXPECT_TRUE(device->context().isCurrent());
        device->releaseCurrent();  // so that the fixture can tear down on this thread
    });
    drawer.join();
    EXPECT_TRUE(near(frame.pixel(320, 240), {0x20, 0x40, 0xC0}, 0)) << describe(frame.pixel(320, 240));
}

// While this thread holds the context, the drawer's Clear blocks. drew stays false until the
// release further down.
TEST_F(Resources, ADrawingThreadWaitsUntilTheHolderLetsGo) {
    ASSERT_TRUE(device->makeCurrent());
    std::atomic<bool> drew{false};
    std::thread drawer([&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233u, 1.0f, 0);
        drew = true;
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->releaseCurrent();
    });
    // 50 ms gives a Clear that did not block time to finish, so drew still being false shows that
    // it waited.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(drew.load());
    device->releaseCurrent();
    drawer.join();
    EXPECT_TRUE(drew.load());
    // The frame that Present delivered is all 0xFF112233, which reads back as R 0x11, G 0x22, B
    // 0x33.
    EXPECT_TRUE(near(frame.pixel(0, 0), {0x11, 0x22, 0x33}, 0));
}

// tryMakeCurrent returns false at once while another thread holds the context. Once the holder
// releases it, tryMakeCurrent succeeds on a different thread.
TEST(GlContextHandOver, TryMakeCurrentDoesNotWait) {
    auto context = glContextSource().createHeadless();
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->makeCurrent());
    std::thread other([&] { EXPECT_FALSE(context->tryMakeCurrent()); });
    other.join();
    context->releaseCurrent();
    std::thread again([&] {
        EXPECT_TRUE(context->tryMakeCurrent());
        context->releaseCurrent();
    });
    again.join();
}

}  // namespace
}  // namespace zemb::test
