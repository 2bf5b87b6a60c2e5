// Scene streams: check; a stream that passes is built and one frame drawn on
// the trace device, with stand-in textures, at a time and camera taken from
// the stream's length (what `zembtool scene dump` and `render` do).
#include "content/embedded.h"
#include "fuzz/targets/fuzz_targets.h"
#include "scene/parts.h"
#include "platform/d3d/trace_device.h"
#include "content/registry/register_operators.h"
#include "scene/scene_builder.h"
#include "scene/scene_check.h"
#include "scene/scene_record.h"
#include "scene/scene_render.h"
#include "texture/texture_store.h"

namespace zemb::fuzz {

namespace {

void standInTextures(TraceDevice& device) {
    resetTextureStore();
    for (int k = 0; k < kTextureCount; ++k) {
        IDirect3DTexture8* texture = nullptr;
        device.CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
        textureStore().handles[k] = texture;
    }
}

}  // namespace

void runSceneStream(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxStreamInput) return;
    registerAllOperators();
    if (!checkScene(data, size).empty()) return;
    TraceDevice device;
    setRenderDevice(&device);
    standInTextures(device);
    const std::string error = buildScene(*sceneRecord(0), SceneStream{data, size});
    if (!error.empty()) __builtin_trap();  // a checked stream builds
    device.BeginScene();
    render(0, static_cast<float>(size % 97) * 0.5f, static_cast<int>(size % 3));
    device.EndScene();
    resetScenes();
    resetTextureStore();
    setRenderDevice(nullptr);
}

std::vector<Bytes> sceneStreamSeeds() {
    std::vector<Bytes> seeds;
    for (int p = 0; p < kPartCount; ++p) seeds.emplace_back(sceneStreams[p], sceneStreams[p] + sceneStreamSizes[p]);
    return seeds;
}

}  // namespace zemb::fuzz
