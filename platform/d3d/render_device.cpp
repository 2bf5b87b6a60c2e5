/*
 * Holds the process-wide device and Direct3D pointers as atomics with release stores and acquire
 * loads, so a reader sees the object's setup. The capability record is a plain shared global.
 */
#include "platform/d3d/render_device.h"

#include <atomic>

namespace zemb {

namespace {
std::atomic<RenderDevice*> gDevice{nullptr};
std::atomic<IDirect3D8*> gDirect3D{nullptr};
D3DCAPS8 gCaps{};
}  // namespace

RenderDevice* renderDevice() { return gDevice.load(std::memory_order_acquire); }
void setRenderDevice(RenderDevice* device) { gDevice.store(device, std::memory_order_release); }
IDirect3D8* direct3D() { return gDirect3D.load(std::memory_order_acquire); }
void setDirect3D(IDirect3D8* d3d) { gDirect3D.store(d3d, std::memory_order_release); }
D3DCAPS8& deviceCaps() { return gCaps; }

}  // namespace zemb
