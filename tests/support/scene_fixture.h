// Shared set-up of the scene tests: a TraceDevice as the process-wide device,
// every operator class registered, two stand-in textures in the store, and
// everything built freed again before the device goes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d/trace_device.h"
#include "content/registry/register_operators.h"
#include "scene/scene_record.h"
#include "texture/texture_store.h"

namespace zemb::test {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setRenderDevice(&device);
        registerAllOperators();
        resetTextureStore();
        for (int k = 0; k < 2; ++k) {
            IDirect3DTexture8* texture = nullptr;
            device.CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
            textureStore().handles[k] = texture;
        }
        device.clearCalls();
    }
    void TearDown() override {
        resetScenes();
        resetTextureStore();
        setRenderDevice(nullptr);
    }

    // The recorded calls as text, from index `from` on.
    std::vector<std::string> texts(size_t from = 0) const {
        std::vector<std::string> out;
        for (size_t i = from; i < device.calls().size(); ++i) out.push_back(device.calls()[i].text());
        return out;
    }
    // Texts of the calls named `op`.
    std::vector<std::string> textsOf(const std::string& op) const {
        std::vector<std::string> out;
        for (const TraceCall& c : device.callsNamed(op)) out.push_back(c.text());
        return out;
    }

    TraceDevice device;
};

}  // namespace zemb::test
