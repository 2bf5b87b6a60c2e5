/*
 * Turns device state into a ProgramKey and lets the key serve in a hash map. makeProgramKey starts
 * from an all-zero key and fills in only the render states, lights and stages that shape the
 * shader, through stageKey and enabledLightSlots. Equality and hashing then work on raw bytes, so
 * every field the state leaves unset must stay 0.
 */
#include "platform/d3d/gl/program_key.h"

#include <cstring>


namespace zemb {

// Byte comparison works because ProgramKey holds only uint8_t fields and so has no padding.
bool ProgramKey::operator==(const ProgramKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }

std::size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (std::size_t i = 0; i < sizeof key; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return std::size_t(hash);
}

// Only DISABLE and selecting the other argument leave an argument unread; every other op counts as
// reading both.
bool opReadsArg1(DWORD op) { return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG2; }
bool opReadsArg2(DWORD op) { return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG1; }

namespace {

bool selectsTexture(DWORD arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; }

// Keeps the source select plus the complement and alpha-replicate modifiers; other bits are
// dropped, so they cannot split keys.
std::uint8_t argByte(DWORD arg) {
    return std::uint8_t(arg & (D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE));
}

// The colour half, the alpha half and the coordinates of one active stage.
StageKey stageKey(const DeviceState& s, DWORD stage) {
    StageKey k{};
    const DWORD colorOp = s.tss(stage, D3DTSS_COLOROP);
    const DWORD alphaOp = s.tss(stage, D3DTSS_ALPHAOP);
    k.colorOp = std::uint8_t(colorOp);
    // Unread arguments stay 0, so states that differ only there share a program.
    if (opReadsArg1(colorOp)) k.colorArg1 = argByte(s.tss(stage, D3DTSS_COLORARG1));
    if (opReadsArg2(colorOp)) k.colorArg2 = argByte(s.tss(stage, D3DTSS_COLORARG2));
    k.alphaOp = std::uint8_t(alphaOp);
    if (opReadsArg1(alphaOp)) k.alphaArg1 = argByte(s.tss(stage, D3DTSS_ALPHAARG1));
    if (opReadsArg2(alphaOp)) k.alphaArg2 = argByte(s.tss(stage, D3DTSS_ALPHAARG2));

    // The texture-alpha blend reads the texture even when no argument selects it.
    const bool sampled = selectsTexture(k.colorArg1) || selectsTexture(k.colorArg2) || selectsTexture(k.alphaArg1) ||
                         selectsTexture(k.alphaArg2) || colorOp == D3DTOP_BLENDTEXTUREALPHA ||
                         alphaOp == D3DTOP_BLENDTEXTUREALPHA;
    if (!sampled) return k;
    k.sampled = 1;
    k.bound = s.textures[stage] != nullptr;
    // With no texture bound, the coordinate fields stay 0, because the stage then reads constant
    // white.
    if (!k.bound) return k;
    // The generation mode sits in the high 16 bits; a mode above 3 falls back to the vertex's own
    // coordinates, and the low coordinate-set bits are not keyed.
    const DWORD source = s.tss(stage, D3DTSS_TEXCOORDINDEX) >> 16;
    k.coordSource = std::uint8_t(source <= 3 ? source : 0);
    const DWORD flags = s.tss(stage, D3DTSS_TEXTURETRANSFORMFLAGS);
    const DWORD count = flags & 0xFF;
    // A count above 4 means no transform, and projection counts only with a transform: COUNT3 with
    // PROJECTED gives 3 and 1, while COUNT0 with PROJECTED gives 0 and 0.
    k.transformCount = std::uint8_t(count <= 4 ? count : 0);
    k.projected = k.transformCount && (flags & D3DTTFF_PROJECTED) ? 1 : 0;
    return k;
}

}  // namespace

// Skips disabled lights and unknown types without leaving gaps: with lights 0 and 3 enabled and 1
// disabled, slots gets 0, 3 and the count is 2.
int enabledLightSlots(const DeviceState& s, int slots[kMaxLights]) {
    int count = 0;
    for (int i = 0; i < kMaxLights; ++i) {
        const auto& slot = s.lights[i];
        const auto type = slot.light.Type;
        // A light of an unknown type lights nothing.
        if (slot.enabled && (type == D3DLIGHT_POINT || type == D3DLIGHT_SPOT || type == D3DLIGHT_DIRECTIONAL))
            slots[count++] = i;
    }
    return count;
}

ProgramKey makeProgramKey(const DeviceState& s) {
    ProgramKey k;
    // Every byte starts at 0, which keeps unset fields canonical for the byte-wise compare and
    // hash.
    std::memset(&k, 0, sizeof k);
    k.lighting = s.rs(D3DRS_LIGHTING) ? 1 : 0;
    // Specular is keyed only when lighting is on.
    k.specular = k.lighting && s.rs(D3DRS_SPECULARENABLE) ? 1 : 0;
    k.normalizeNormals = s.rs(D3DRS_NORMALIZENORMALS) ? 1 : 0;
    k.localViewer = s.rs(D3DRS_LOCALVIEWER) ? 1 : 0;
    k.flatShading = s.rs(D3DRS_SHADEMODE) == D3DSHADE_FLAT ? 1 : 0;
    if (s.rs(D3DRS_ALPHATESTENABLE)) {
        const DWORD func = s.rs(D3DRS_ALPHAFUNC);
        // An out-of-range function falls back to ALWAYS, and ALWAYS becomes 0, the same key as
        // testing off, since both pass every pixel.
        k.alphaFunc = std::uint8_t(func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS ? func : D3DCMP_ALWAYS);
        if (k.alphaFunc == D3DCMP_ALWAYS) k.alphaFunc = 0;
    }
    if (k.lighting) {
        int slots[kMaxLights];
        k.lightCount = std::uint8_t(enabledLightSlots(s, slots));
        for (int i = 0; i < k.lightCount; ++i) k.lightTypes[i] = std::uint8_t(s.lights[slots[i]].light.Type);
    }
    // Stages end at the first colour DISABLE, and later stages stay zero even if set, so
    // stageCount 0 means no stage is active.
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        if (s.tss(stage, D3DTSS_COLOROP) == D3DTOP_DISABLE) break;
        k.stages[stage] = stageKey(s, stage);
        k.stageCount = std::uint8_t(stage + 1);
    }
    return k;
}

}  // namespace zemb
