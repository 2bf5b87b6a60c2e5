// Cost of the per-frame gamma ramp and of one whole driver frame. The frame
// loop must not allocate: the frame benchmark counts heap allocations.
#include <benchmark/benchmark.h>

#include "app/driver/demo_driver.h"
#include "app/driver/gamma_ramp.h"
#include "bench/allocation_count.h"
#include "platform/clock/clock.h"

namespace {

using namespace zemb;
using bench::gAllocations;

// A device that does nothing, so the frame's own cost is what is measured.
class NullDevice final : public RenderDevice {
public:
    // Every draw and state call succeeds without doing anything, so the driver's own work is all
    // that is timed.
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return D3D_OK; }
    void SetGammaRamp(DWORD, const D3DGAMMARAMP*) override {}
    HRESULT GetDeviceCaps(D3DCAPS8*) override { return D3D_OK; }
    // Resource creation fails with D3DERR_INVALIDCALL and leaves the out pointer unset, so nothing
    // can be built on this device; the driver frame below runs without content.
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture8**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer8**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer8**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetTexture(DWORD, IDirect3DTexture8*) override { return D3D_OK; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetMaterial(const D3DMATERIAL8*) override { return D3D_OK; }
    HRESULT SetLight(DWORD, const D3DLIGHT8*) override { return D3D_OK; }
    HRESULT LightEnable(DWORD, BOOL) override { return D3D_OK; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer8*, UINT) override { return D3D_OK; }
    HRESULT SetIndices(IDirect3DIndexBuffer8*, UINT) override { return D3D_OK; }
    HRESULT SetVertexShader(DWORD) override { return D3D_OK; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, UINT, UINT, UINT, UINT) override { return D3D_OK; }
    // The device lives on the stack, so Release frees nothing and reports no remaining references.
    ULONG Release() override { return 0; }
    // Returning false reports that no frame reader was installed.
    bool setFrameReader(FrameReader, int, FrameReadTiming) override { return false; }
    void flushFrameReader() override {}
    void setTopLayer(const TopLayer&) override {}
    void finish() override {}
};

// The clock stays at `time` for every iteration, so each one computes the same ramp and the cost
// is comparable across runs.
void runRamp(benchmark::State& state, float time, bool secondPass) {
    D3DGAMMARAMP ramp{};
    float t = time;
    // The reader's context is the address of `t`; the capture-free lambda converts to a plain
    // function that reads the float back through the void pointer.
    ClockReader reader{[](void* c) { return *static_cast<float*>(c); }, &t};
    for (auto _ : state) {
        computeGammaRamp(ramp, reader, secondPass);
        benchmark::DoNotOptimize(ramp);
    }
}

void BM_GammaRamp(benchmark::State& state) { runRamp(state, 3.5f, false); }
BENCHMARK(BM_GammaRamp);

void BM_GammaRampSecondPass(benchmark::State& state) { runRamp(state, 12.0f, true); }
BENCHMARK(BM_GammaRampSecondPass);

// One frame of the loop without content: part switch, clear, ramp, title, present.
void BM_DriverFrame(benchmark::State& state) {
    // The virtual clock and the timeline are set before the driver exists, so start() begins at
    // time 0.
    useVirtualClock(0);
    resetTimeline();
    NullDevice device;
    DemoServices services;
    services.setTitle = [](void*, const char* text) { benchmark::DoNotOptimize(text); };
    DemoDriver driver(device, services);
    driver.start();
    // The baseline is read after construction and start(), so only allocations made inside the
    // loop are counted.
    const long before = gAllocations.load();
    for (auto _ : state) {
        // A true return restarts the sequence, so any number of iterations keeps exercising live
        // frames.
        if (driver.frame()) {  // the sequence ended: start it again
            resetTimeline();
            driver.start();
        }
        // 16 ms per iteration is 62.5 frames per second of demo time.
        advanceVirtualClock(16);
    }
    const long allocations = gAllocations.load() - before;
    // For example, 3 allocations over 1,000 iterations report 0.003.
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (allocations != 0) state.SkipWithError("the frame loop allocated");
    // Restores the real clock for the benchmarks that run after this one.
    useRealClock();
}
BENCHMARK(BM_DriverFrame);

}  // namespace
