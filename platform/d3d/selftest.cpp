/*
 * Draws a fixed set of test frames through any RenderDevice and checks them against expected
 * pixels. Each SelftestFrame pairs a name and description with a draw function. kProbes lists
 * expected colours by frame name, and failedSelftestProbes compares a read-back 640 x 480 frame
 * within kSelftestTolerance. Each draw function begins with begin, which resets to the baseline
 * state, clears and calls BeginScene, and ends with end, which ends the scene, unbinds stages 0
 * and 1 and releases its textures.
 */
#include "platform/d3d/selftest.h"

#include <cstring>
#include <functional>

namespace zemb {

// Keeps alpha's top bit and the top five bits of each colour channel; e.g. (255, 255, 127, 8)
// becomes a 1, r 31, g 15, b 1.
std::uint16_t toA1R5G5B5Pixel(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return std::uint16_t((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

namespace {

// Position, normal and uv interleaved, in the order drawQuad copies them into the vertex buffer.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

D3DMATRIX identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// A texture filled by `pixel(x, y)` (32-bit) or with one 16-bit pixel value.
IDirect3DTexture8* makeTexture(RenderDevice& device, UINT size, const std::function<std::uint32_t(UINT, UINT)>& pixel,
                               bool sixteenBit = false) {
    IDirect3DTexture8* texture = nullptr;
    device.CreateTexture(size, size, 1, 0, sixteenBit ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < size; ++y) {
        // Rows advance by the returned pitch, not by size x 4, so padded rows are filled
        // correctly.
        auto* row = static_cast<BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
        for (UINT x = 0; x < size; ++x) {
            const std::uint32_t p = pixel(x, y);
            if (sixteenBit) {
                const std::uint16_t word = toA1R5G5B5Pixel(p);
                // Both formats copy the value in native byte order.
                std::memcpy(row + x * 2, &word, 2);
            } else {
                std::memcpy(row + x * 4, &p, 4);
            }
        }
    }
    texture->UnlockRect(0);
    return texture;
}

IDirect3DTexture8* solidTexture(RenderDevice& device, std::uint32_t argb) {
    return makeTexture(device, 4, [argb](UINT, UINT) { return argb; });
}

// A quad from (x0, y0) to (x1, y1) in clip space at depth z, uv (0,0) at its top
// left, normal towards the viewer; two triangles wound clockwise on screen
// (or counter-clockwise when `reversed`).
void drawQuad(RenderDevice& device, float x0, float y0, float x1, float y1, float z, bool reversed = false) {
    // Baseline sets identity transforms, so x and y are clip coordinates. The top edge y1 takes v
    // = 0, so texel row 0 lands at the top of the frame.
    const Vertex topLeft{x0, y1, z, 0, 0, -1, 0, 0}, topRight{x1, y1, z, 0, 0, -1, 1, 0};
    const Vertex bottomLeft{x0, y0, z, 0, 0, -1, 0, 1}, bottomRight{x1, y0, z, 0, 0, -1, 1, 1};
    Vertex vertices[4] = {topLeft, topRight, bottomRight, bottomLeft};
    // The clockwise order is top-left, top-right, bottom-right, then top-left, bottom-right,
    // bottom-left. With the baseline D3DCULL_CCW, the counter order is culled.
    const WORD clockwise[6] = {0, 1, 2, 0, 2, 3}, counter[6] = {0, 2, 1, 0, 3, 2};
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    device.CreateVertexBuffer(sizeof vertices, D3DUSAGE_DYNAMIC, kMeshFvf, D3DPOOL_DEFAULT, &vb);
    device.CreateIndexBuffer(sizeof clockwise, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib);
    BYTE* data = nullptr;
    // A size of 0 locks the whole buffer.
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices, sizeof vertices);
    vb->Unlock();
    ib->Lock(0, sizeof clockwise, &data, 0);
    std::memcpy(data, reversed ? counter : clockwise, sizeof clockwise);
    ib->Unlock();
    device.SetStreamSource(0, vb, kMeshVertexStride);
    device.SetVertexShader(kMeshFvf);
    device.SetIndices(ib, 0);
    // Draws two triangles over four vertices, starting at index 0.
    device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
    vb->Release();
    ib->Release();
}

// Depth 0.5 lies between the 0.6 and 0.4 of the depth-cull quads.
void drawFullScreenQuad(RenderDevice& device) { drawQuad(device, -1, -1, 1, 1, 0.5f); }

// The states every frame starts from: unlit, stage 0 modulating texture and
// diffuse, no blending, depth test LESS with writes, D3D's default culling.
void baseline(RenderDevice& device) {
    const D3DMATRIX m = identity();
    device.SetTransform(D3DTS_WORLD, &m);
    device.SetTransform(D3DTS_VIEW, &m);
    device.SetTransform(D3DTS_PROJECTION, &m);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_AMBIENT, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device.SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    D3DGAMMARAMP ramp;
    // Multiplying by 257 maps 0..255 onto the full 16-bit range; 255 x 257 = 65535.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(i * 257);
    device.SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
}

void begin(RenderDevice& device, D3DCOLOR colour) {
    baseline(device);
    // Clears colour, depth to 1 (the far end, so LESS passes any quad) and stencil to 0.
    device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1.0f, 0);
    device.BeginScene();
}

void end(RenderDevice& device, std::initializer_list<IDirect3DTexture8*> textures) {
    device.EndScene();
    // Both stages are unbound before their textures are released.
    for (DWORD stage = 0; stage < 2; ++stage) device.SetTexture(stage, nullptr);
    for (IDirect3DTexture8* t : textures)
        if (t) t->Release();
}

// Splits the 256 x 256 texture into four 128 x 128 quadrants that match the "textured" probes: red
// at top left, green at top right, blue at bottom left, white at bottom right.
std::uint32_t quadrantPixel(UINT x, UINT y) {
    if (y < 128) return x < 128 ? 0xFFFF0000u : 0xFF00FF00u;
    return x < 128 ? 0xFF0000FFu : 0xFFFFFFFFu;
}

void drawClear(RenderDevice& device) {
    begin(device, 0xFF336699);
    end(device, {});
}

// Stretched over the full frame, each texture quadrant covers one 320 x 240 frame quadrant, whose
// centre is probed, e.g. (160, 120).
void drawTexturedBody(RenderDevice& device) {
    IDirect3DTexture8* texture = makeTexture(device, 256, quadrantPixel);
    device.SetTexture(0, texture);
    drawFullScreenQuad(device);
    end(device, {texture});
}

void drawTextured(RenderDevice& device) {
    begin(device, 0xFF000000);
    drawTexturedBody(device);
}

// The light shines along +z onto the normal (0, 0, -1), so nDotL = 1 and the colour is the
// material diffuse: (0.5, 0.25, 1) x 255, which is about (128, 64, 255). Ambient is 0 from the
// baseline.
void drawLit(RenderDevice& device) {
    begin(device, 0xFF000000);
    device.SetRenderState(D3DRS_LIGHTING, 1);
    D3DMATERIAL8 material{};
    material.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    device.SetMaterial(&material);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device.SetLight(0, &light);
    device.LightEnable(0, 1);
    IDirect3DTexture8* white = solidTexture(device, 0xFFFFFFFF);
    device.SetTexture(0, white);
    drawFullScreenQuad(device);
    device.LightEnable(0, 0);
    end(device, {white});
}

void drawGamma(RenderDevice& device) {
    begin(device, 0xFF000000);
    D3DGAMMARAMP ramp;
    // The ramp inverts each channel, so the red quadrant (255, 0, 0) shows as (0, 255, 255).
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD((255 - i) * 257);
    device.SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
    drawTexturedBody(device);
}

void drawBlendAdd(RenderDevice& device) {
    // ONE/ONE adds source and destination: 64 + 64 = 128, 32 + 64 = 96, 16 + 64 = 80.
    begin(device, D3DCOLOR_ARGB(255, 64, 64, 64));
    IDirect3DTexture8* texture = solidTexture(device, D3DCOLOR_ARGB(255, 64, 32, 16));
    device.SetTexture(0, texture);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    drawFullScreenQuad(device);
    end(device, {texture});
}

void drawBlendAlpha(RenderDevice& device) {
    begin(device, 0xFF000000);
    IDirect3DTexture8* white = solidTexture(device, 0xFFFFFFFF);
    device.SetTexture(0, white);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The stage alpha comes from the texture factor, 0x7F / 255 (about 0.498), so white over black
    // blends to about 127.
    device.SetRenderState(D3DRS_TEXTUREFACTOR, 0x7F000000);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    drawFullScreenQuad(device);
    end(device, {white});
}

// Red at depth 0.6 spans x -1..1/3, and green at 0.4 spans -1/3..1, so green wins where they
// overlap. The blue quad at 0.5 is wound counter-clockwise; if it were not culled, it would pass
// LESS over red and cover the left third.
void drawDepthCull(RenderDevice& device) {
    begin(device, 0xFF000000);
    IDirect3DTexture8* red = solidTexture(device, 0xFFFF0000);
    IDirect3DTexture8* green = solidTexture(device, 0xFF00FF00);
    IDirect3DTexture8* blue = solidTexture(device, 0xFF0000FF);
    const float third = 1.0f / 3.0f;
    device.SetTexture(0, red);
    drawQuad(device, -1, -1, third, 1, 0.6f);
    device.SetTexture(0, green);
    drawQuad(device, -third, -1, 1, 1, 0.4f);
    device.SetTexture(0, blue);
    drawQuad(device, -1, -1, 1, 1, 0.5f, true);
    end(device, {red, green, blue});
}

void drawUpload16(RenderDevice& device) {
    begin(device, 0xFF000000);
    IDirect3DTexture8* texture =
        makeTexture(device, 256, [](UINT, UINT) { return D3DCOLOR_ARGB(255, 255, 127, 8); }, true);
    device.SetTexture(0, texture);
    drawFullScreenQuad(device);
    end(device, {texture});
}

}  // namespace

const std::vector<SelftestFrame>& selftestFrames() {
    // Built once, on first use.
    static const std::vector<SelftestFrame> frames = {
        {"clear", "Clear to 0xFF336699 with the identity ramp", drawClear},
        {"textured", "unlit full-screen quad with a four-colour 256 x 256 texture", drawTextured},
        {"lit", "one directional light on a white-textured quad, material diffuse (0.5, 0.25, 1)", drawLit},
        {"gamma", "the textured frame through the inverting ramp (255 - i) x 257", drawGamma},
        {"blend-add", "texture colour (64, 32, 16) added with ONE/ONE onto (64, 64, 64)", drawBlendAdd},
        {"blend-alpha", "white at texture-factor alpha 0x7F blended SRCALPHA/INVSRCALPHA onto black", drawBlendAlpha},
        {"depth-cull", "red at z 0.6, green at z 0.4 over it, a counter-clockwise blue quad culled", drawDepthCull},
        {"upload16", "the textured quad with an A1R5G5B5 texture of (255, 255, 127, 8)", drawUpload16},
    };
    return frames;
}

// Finds the frame with that name by linear search, or returns null when there is none.
const SelftestFrame* findSelftestFrame(const std::string& name) {
    for (const SelftestFrame& frame : selftestFrames())
        if (name == frame.name) return &frame;
    return nullptr;
}

namespace {

struct NamedProbe {
    const char* frame;
    SelftestProbe probe;
};

// Each probe holds x and y in 640 x 480 frame pixels and the expected r, g and b.
const NamedProbe kProbes[] = {
    {"clear", {0, 0, 0x33, 0x66, 0x99}},
    {"clear", {639, 479, 0x33, 0x66, 0x99}},
    {"textured", {160, 120, 255, 0, 0}},
    {"textured", {480, 120, 0, 255, 0}},
    {"textured", {160, 360, 0, 0, 255}},
    {"textured", {480, 360, 255, 255, 255}},
    {"textured", {0, 0, 255, 0, 0}},  // the top-left pixel samples texel (0, 0)
    {"textured", {639, 479, 255, 255, 255}},
    {"lit", {320, 240, 128, 64, 255}},
    {"lit", {5, 5, 128, 64, 255}},
    {"gamma", {160, 120, 0, 255, 255}},
    {"gamma", {480, 120, 255, 0, 255}},
    {"gamma", {160, 360, 255, 255, 0}},
    {"gamma", {480, 360, 0, 0, 0}},
    {"blend-add", {320, 240, 128, 96, 80}},
    {"blend-alpha", {320, 240, 127, 127, 127}},
    {"depth-cull", {100, 240, 255, 0, 0}},  // left third: red; the culled blue quad leaves it
    {"depth-cull", {320, 240, 0, 255, 0}},  // middle: green in front of red
    {"depth-cull", {540, 240, 0, 255, 0}},  // right third: green alone
    {"upload16", {320, 240, 255, 123, 8}},  // (31, 15, 1) in five bits, widened
};

// Takes the absolute difference with the larger value first, so the unsigned subtraction cannot
// wrap.
bool close(std::uint8_t a, std::uint8_t b) { return (a > b ? a - b : b - a) <= kSelftestTolerance; }

}  // namespace

std::vector<SelftestProbe> selftestProbes(const std::string& name) {
    std::vector<SelftestProbe> out;
    for (const NamedProbe& p : kProbes)
        if (name == p.frame) out.push_back(p.probe);
    return out;
}

std::vector<SelftestProbe> failedSelftestProbes(const std::string& name, const FrameImage& frame) {
    const std::vector<SelftestProbe> probes = selftestProbes(name);
    // A frame of any other size, or with a mismatched pixel buffer, fails every probe for the
    // name.
    if (frame.width != 640 || frame.height != 480 || frame.rgba.size() != 640u * 480u * 4u) return probes;
    std::vector<SelftestProbe> failed;
    for (const SelftestProbe& p : probes) {
        const std::uint8_t* px = frame.pixel(p.x, p.y);
        // Compares only the red, green and blue bytes; alpha is not checked.
        if (!close(px[0], p.r) || !close(px[1], p.g) || !close(px[2], p.b)) failed.push_back(p);
    }
    return failed;
}

}  // namespace zemb
