#include "app/preview/preview_overlay.h"

#include <algorithm>
#include <cstring>

#include "app/shell/fixed_render_states.h"
#include "nodes/mesh_vertex.h"
#include "platform/font/text_rasteriser.h"

namespace zemb {

namespace {

constexpr int kMaxLines = kOverlayHeight / kOverlayLineHeight;
constexpr UINT kQuadBytes = 4 * sizeof(MeshVertex);

D3DMATRIX identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Text pixels (blue, green, red, alpha) on a half-transparent band behind each line.
void paintLines(const std::vector<OverlayLine>& lines, std::uint8_t* pixels, int pitch) {
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(kOverlayWidth) * kOverlayHeight, 0);
    const int count = std::min<int>(static_cast<int>(lines.size()), kMaxLines);
    for (int i = 0; i < count; ++i)
        rasteriseText({lines[i].text, 6, i * kOverlayLineHeight + 2, kOverlayLineHeight - 4}, coverage.data(),
                      kOverlayWidth, kOverlayHeight);
    for (int y = 0; y < kOverlayHeight; ++y) {
        const int line = y / kOverlayLineHeight;
        const bool band = line < count;
        const int bandWidth = band ? std::min(kOverlayWidth, textWidth(lines[line].text, kOverlayLineHeight - 4) + 12) : 0;
        const bool alert = band && lines[line].alert;
        std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < kOverlayWidth; ++x) {
            const std::uint8_t c = coverage[static_cast<std::size_t>(y) * kOverlayWidth + x];
            const std::uint8_t back = x < bandWidth ? 170 : 0;
            row[x * 4 + 0] = alert ? static_cast<std::uint8_t>(c / 3) : c;
            row[x * 4 + 1] = alert ? static_cast<std::uint8_t>(c / 3) : c;
            row[x * 4 + 2] = c;
            row[x * 4 + 3] = std::max(c, back);
        }
    }
}

void restoreStates(RenderDevice& device, int width, int height) {
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    D3DCAPS8 caps{};
    device.GetDeviceCaps(&caps);
    setFixedRenderStates(device, caps, width, height);
    device.SetTexture(0, nullptr);
}

}  // namespace

PreviewOverlay::~PreviewOverlay() {
    // The device may be gone at exit; the overlay lives as long as the demo thread.
    texture_ = nullptr;
    quad_ = nullptr;
}

bool PreviewOverlay::upload(RenderDevice& device, const std::vector<OverlayLine>& lines) {
    if (!texture_ && FAILED(device.CreateTexture(kOverlayWidth, kOverlayHeight, 1, 0, D3DFMT_A8R8G8B8,
                                                 D3DPOOL_MANAGED, &texture_)))
        return false;
    if (!quad_ && FAILED(device.CreateVertexBuffer(kQuadBytes, D3DUSAGE_WRITEONLY, kMeshFvf, D3DPOOL_MANAGED, &quad_)))
        return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture_->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) return false;
    paintLines(lines, static_cast<std::uint8_t*>(locked.pBits), locked.Pitch);
    texture_->UnlockRect(0);
    shown_ = lines;
    return true;
}

void PreviewOverlay::draw(RenderDevice& device, const std::vector<OverlayLine>& lines, int screenWidth,
                          int screenHeight) {
    if (lines.empty() || screenWidth <= 0 || screenHeight <= 0) return;
    const bool same = lines.size() == shown_.size() &&
                      std::equal(lines.begin(), lines.end(), shown_.begin(), [](const auto& a, const auto& b) {
                          return a.text == b.text && a.alert == b.alert;
                      });
    if (!same && !upload(device, lines)) return;
    if (!texture_ || !quad_) return;

    // The quad in clip space: one texel per pixel from the top-left corner.
    const float right = -1.0f + 2.0f * kOverlayWidth / static_cast<float>(screenWidth);
    const float bottom = 1.0f - 2.0f * kOverlayHeight / static_cast<float>(screenHeight);
    const MeshVertex corners[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {right, 1, 0.5f, 0, 0, -1, 1, 0},
                                   {-1, bottom, 0.5f, 0, 0, -1, 0, 1}, {right, bottom, 0.5f, 0, 0, -1, 1, 1}};
    BYTE* data = nullptr;
    if (FAILED(quad_->Lock(0, kQuadBytes, &data, 0)) || !data) return;
    std::memcpy(data, corners, kQuadBytes);
    quad_->Unlock();

    const D3DMATRIX one = identity();
    device.SetTransform(D3DTS_WORLD, &one);
    device.SetTransform(D3DTS_VIEW, &one);
    device.SetTransform(D3DTS_PROJECTION, &one);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetTexture(0, texture_);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device.SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device.SetStreamSource(0, quad_, sizeof(MeshVertex));
    device.SetVertexShader(kMeshFvf);
    device.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    restoreStates(device, screenWidth, screenHeight);
}

}  // namespace zemb
