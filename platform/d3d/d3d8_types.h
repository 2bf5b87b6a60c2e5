// The Direct3D 8 types and constants the engine uses, in namespace zemb: the
// SDK's own on Windows, our stand-ins (d3d8_stand_in.h) elsewhere, with the
// same values and layouts. The constants are macros in the SDK, so code names
// them unqualified. Below: our own helpers, the same on every platform.
#pragma once

#include <cstdint>

#include "platform/system/win_types.h"

#if defined(_WIN32)
#include <d3d8.h>

#include "platform/d3d/d3d8_sdk_additions.h"

namespace zemb {
using ::D3DBLEND;
using ::D3DCAPS8;
using ::D3DCMPFUNC;
using ::D3DCOLOR;
using ::D3DCOLORVALUE;
using ::D3DCULL;
using ::D3DDEVTYPE;
using ::D3DDISPLAYMODE;
using ::D3DFILLMODE;
using ::D3DFORMAT;
using ::D3DGAMMARAMP;
using ::D3DLIGHT8;
using ::D3DLIGHTTYPE;
using ::D3DLOCKED_RECT;
using ::D3DMATERIAL8;
using ::D3DMATRIX;
using ::D3DMULTISAMPLE_TYPE;
using ::D3DPOOL;
using ::D3DPRESENT_PARAMETERS;
using ::D3DPRIMITIVETYPE;
using ::D3DRECT;
using ::D3DRENDERSTATETYPE;
using ::D3DSHADEMODE;
using ::D3DSWAPEFFECT;
using ::D3DTEXTUREADDRESS;
using ::D3DTEXTUREFILTERTYPE;
using ::D3DTEXTUREOP;
using ::D3DTEXTURESTAGESTATETYPE;
using ::D3DTEXTURETRANSFORMFLAGS;
using ::D3DTRANSFORMSTATETYPE;
using ::D3DVECTOR;
using ::D3DZBUFFERTYPE;
using ::RECT;
}  // namespace zemb
#else
#include "platform/d3d/d3d8_stand_in.h"
#endif

namespace zemb {

// A Direct3D error result: facility 0x876 with `code` (as MAKE_D3DHRESULT).
constexpr HRESULT makeD3dError(std::uint32_t code) { return static_cast<HRESULT>(0x88760000u | code); }

// The engine's one vertex format: position, normal, one texture coordinate pair (0x112).
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr UINT kMeshVertexStride = 32;

constexpr UINT kRenderStateCount = 256;        // one past the highest render state a device keeps
constexpr UINT kTextureStageStateCount = 32;   // one past the highest stage state a device keeps
constexpr UINT kMaxTextureStages = 8;

}  // namespace zemb
