// Our stand-ins for the Win32, WinMM and Direct3D 8 names against the SDK's
// own: the size and member offsets of every record, the size and signedness
// of every base type, the value of every constant and enumerator and of the
// function-like helpers. Compiled, never run, by the mingw-w64 compilers
// (scripts/check-windows-headers.sh); a name added to a stand-in belongs in
// these tables.
//
// The SDK's constants are macros, so ours are copied first, under pasted
// names, before the SDK is included; the second expansion of each table then
// compares the copy (## does not expand its argument) with the SDK's value.
#include <cstddef>
#include <type_traits>

#include "platform/audio/wave_out_stand_in.h"
#include "platform/d3d/d3d8_stand_in.h"
#include "platform/window/messages_stand_in.h"

namespace ours {
using namespace zemb;
using namespace zemb::win;
}  // namespace ours

// This X-macro table is expanded twice. The first pass copies each value into namespace ours
// before the SDK headers are included. The second pass static_asserts each copy against the SDK's
// value. A name listed here must therefore exist both in the project headers and in the SDK, or
// one of the two passes fails to compile.
#define ZEMB_D3D_CONSTANTS(X)                                                                                    \
    X(D3D_OK) X(D3DERR_OUTOFVIDEOMEMORY) X(D3DERR_DEVICELOST) X(D3DERR_DEVICENOTRESET) X(D3DERR_NOTAVAILABLE)    \
    X(D3DERR_INVALIDCALL) X(E_OUTOFMEMORY) X(D3D_SDK_VERSION) X(D3DADAPTER_DEFAULT)                              \
    X(D3DLIGHT_POINT) X(D3DLIGHT_SPOT) X(D3DLIGHT_DIRECTIONAL)                                                   \
    X(D3DFMT_UNKNOWN) X(D3DFMT_R8G8B8) X(D3DFMT_A8R8G8B8) X(D3DFMT_X8R8G8B8) X(D3DFMT_R5G6B5) X(D3DFMT_X1R5G5B5) \
    X(D3DFMT_A1R5G5B5) X(D3DFMT_A4R4G4B4) X(D3DFMT_D16_LOCKABLE) X(D3DFMT_D32) X(D3DFMT_D15S1) X(D3DFMT_D24S8)   \
    X(D3DFMT_D16) X(D3DFMT_D24X8) X(D3DFMT_INDEX16) X(D3DFMT_INDEX32)                                            \
    X(D3DPOOL_DEFAULT) X(D3DPOOL_MANAGED) X(D3DPOOL_SYSTEMMEM) X(D3DPOOL_SCRATCH)                                \
    X(D3DUSAGE_RENDERTARGET) X(D3DUSAGE_DEPTHSTENCIL) X(D3DUSAGE_WRITEONLY) X(D3DUSAGE_SOFTWAREPROCESSING)       \
    X(D3DUSAGE_DYNAMIC) X(D3DLOCK_READONLY) X(D3DLOCK_NOSYSLOCK) X(D3DLOCK_NOOVERWRITE) X(D3DLOCK_DISCARD)       \
    X(D3DFVF_XYZ) X(D3DFVF_XYZRHW) X(D3DFVF_NORMAL) X(D3DFVF_DIFFUSE) X(D3DFVF_SPECULAR) X(D3DFVF_TEX1)          \
    X(D3DCLEAR_TARGET) X(D3DCLEAR_ZBUFFER) X(D3DCLEAR_STENCIL) X(D3DSGR_NO_CALIBRATION) X(D3DSGR_CALIBRATE)      \
    X(D3DDEVTYPE_HAL) X(D3DDEVTYPE_REF) X(D3DDEVTYPE_SW)                                                         \
    X(D3DCREATE_FPU_PRESERVE) X(D3DCREATE_MULTITHREADED) X(D3DCREATE_PUREDEVICE)                                 \
    X(D3DCREATE_SOFTWARE_VERTEXPROCESSING) X(D3DCREATE_HARDWARE_VERTEXPROCESSING)                                \
    X(D3DCREATE_MIXED_VERTEXPROCESSING)                                                                          \
    X(D3DSWAPEFFECT_DISCARD) X(D3DSWAPEFFECT_FLIP) X(D3DSWAPEFFECT_COPY) X(D3DSWAPEFFECT_COPY_VSYNC)             \
    X(D3DMULTISAMPLE_NONE) X(D3DMULTISAMPLE_2_SAMPLES) X(D3DMULTISAMPLE_3_SAMPLES) X(D3DMULTISAMPLE_4_SAMPLES)   \
    X(D3DMULTISAMPLE_5_SAMPLES) X(D3DMULTISAMPLE_6_SAMPLES) X(D3DMULTISAMPLE_7_SAMPLES)                          \
    X(D3DMULTISAMPLE_8_SAMPLES) X(D3DMULTISAMPLE_9_SAMPLES) X(D3DMULTISAMPLE_10_SAMPLES)                         \
    X(D3DMULTISAMPLE_11_SAMPLES) X(D3DMULTISAMPLE_12_SAMPLES) X(D3DMULTISAMPLE_13_SAMPLES)                       \
    X(D3DMULTISAMPLE_14_SAMPLES) X(D3DMULTISAMPLE_15_SAMPLES) X(D3DMULTISAMPLE_16_SAMPLES)                       \
    X(D3DPRESENT_INTERVAL_DEFAULT) X(D3DPRESENT_INTERVAL_ONE) X(D3DPRESENT_INTERVAL_IMMEDIATE)                   \
    X(D3DDEVCAPS_HWTRANSFORMANDLIGHT)                                                                            \
    X(D3DTS_VIEW) X(D3DTS_PROJECTION) X(D3DTS_TEXTURE0) X(D3DTS_TEXTURE1) X(D3DTS_TEXTURE2) X(D3DTS_WORLD)       \
    X(D3DPT_POINTLIST) X(D3DPT_LINELIST) X(D3DPT_LINESTRIP) X(D3DPT_TRIANGLELIST) X(D3DPT_TRIANGLESTRIP)         \
    X(D3DPT_TRIANGLEFAN)                                                                                         \
    X(D3DRS_ZENABLE) X(D3DRS_FILLMODE) X(D3DRS_SHADEMODE) X(D3DRS_ZWRITEENABLE) X(D3DRS_ALPHATESTENABLE)         \
    X(D3DRS_SRCBLEND) X(D3DRS_DESTBLEND) X(D3DRS_CULLMODE) X(D3DRS_ZFUNC) X(D3DRS_ALPHAREF) X(D3DRS_ALPHAFUNC)   \
    X(D3DRS_DITHERENABLE) X(D3DRS_ALPHABLENDENABLE) X(D3DRS_FOGENABLE) X(D3DRS_SPECULARENABLE)                   \
    X(D3DRS_STENCILENABLE) X(D3DRS_TEXTUREFACTOR) X(D3DRS_CLIPPING) X(D3DRS_LIGHTING) X(D3DRS_AMBIENT)           \
    X(D3DRS_COLORVERTEX) X(D3DRS_LOCALVIEWER) X(D3DRS_NORMALIZENORMALS)                                          \
    X(D3DZB_FALSE) X(D3DZB_TRUE) X(D3DZB_USEW) X(D3DFILL_POINT) X(D3DFILL_WIREFRAME) X(D3DFILL_SOLID)            \
    X(D3DSHADE_FLAT) X(D3DSHADE_GOURAUD) X(D3DCULL_NONE) X(D3DCULL_CW) X(D3DCULL_CCW)                            \
    X(D3DCMP_NEVER) X(D3DCMP_LESS) X(D3DCMP_EQUAL) X(D3DCMP_LESSEQUAL) X(D3DCMP_GREATER) X(D3DCMP_NOTEQUAL)      \
    X(D3DCMP_GREATEREQUAL) X(D3DCMP_ALWAYS)                                                                      \
    X(D3DBLEND_ZERO) X(D3DBLEND_ONE) X(D3DBLEND_SRCCOLOR) X(D3DBLEND_INVSRCCOLOR) X(D3DBLEND_SRCALPHA)           \
    X(D3DBLEND_INVSRCALPHA) X(D3DBLEND_DESTALPHA) X(D3DBLEND_INVDESTALPHA) X(D3DBLEND_DESTCOLOR)                 \
    X(D3DBLEND_INVDESTCOLOR) X(D3DBLEND_SRCALPHASAT)                                                             \
    X(D3DTSS_COLOROP) X(D3DTSS_COLORARG1) X(D3DTSS_COLORARG2) X(D3DTSS_ALPHAOP) X(D3DTSS_ALPHAARG1)              \
    X(D3DTSS_ALPHAARG2) X(D3DTSS_TEXCOORDINDEX) X(D3DTSS_ADDRESSU) X(D3DTSS_ADDRESSV) X(D3DTSS_BORDERCOLOR)      \
    X(D3DTSS_MAGFILTER) X(D3DTSS_MINFILTER) X(D3DTSS_MIPFILTER) X(D3DTSS_MIPMAPLODBIAS) X(D3DTSS_MAXMIPLEVEL)    \
    X(D3DTSS_MAXANISOTROPY) X(D3DTSS_TEXTURETRANSFORMFLAGS) X(D3DTSS_ADDRESSW) X(D3DTSS_COLORARG0)               \
    X(D3DTSS_ALPHAARG0) X(D3DTSS_RESULTARG)                                                                      \
    X(D3DTOP_DISABLE) X(D3DTOP_SELECTARG1) X(D3DTOP_SELECTARG2) X(D3DTOP_MODULATE) X(D3DTOP_MODULATE2X)          \
    X(D3DTOP_MODULATE4X) X(D3DTOP_ADD) X(D3DTOP_ADDSIGNED) X(D3DTOP_ADDSIGNED2X) X(D3DTOP_SUBTRACT)              \
    X(D3DTOP_ADDSMOOTH) X(D3DTOP_BLENDDIFFUSEALPHA) X(D3DTOP_BLENDTEXTUREALPHA) X(D3DTOP_BLENDFACTORALPHA)       \
    X(D3DTOP_BLENDCURRENTALPHA)                                                                                  \
    X(D3DTA_SELECTMASK) X(D3DTA_DIFFUSE) X(D3DTA_CURRENT) X(D3DTA_TEXTURE) X(D3DTA_TFACTOR) X(D3DTA_SPECULAR)    \
    X(D3DTA_COMPLEMENT) X(D3DTA_ALPHAREPLICATE)                                                                  \
    X(D3DTSS_TCI_PASSTHRU) X(D3DTSS_TCI_CAMERASPACENORMAL) X(D3DTSS_TCI_CAMERASPACEPOSITION)                     \
    X(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR)                                                                    \
    X(D3DTTFF_DISABLE) X(D3DTTFF_COUNT1) X(D3DTTFF_COUNT2) X(D3DTTFF_COUNT3) X(D3DTTFF_COUNT4)                   \
    X(D3DTTFF_PROJECTED)                                                                                         \
    X(D3DTADDRESS_WRAP) X(D3DTADDRESS_MIRROR) X(D3DTADDRESS_CLAMP) X(D3DTADDRESS_BORDER)                         \
    X(D3DTADDRESS_MIRRORONCE) X(D3DTEXF_NONE) X(D3DTEXF_POINT) X(D3DTEXF_LINEAR) X(D3DTEXF_ANISOTROPIC)

// Window messages, virtual keys, message-box codes, system metrics, show-window and peek flags go
// through the same two passes.
#define ZEMB_WINDOW_CONSTANTS(X)                                                                           \
    X(WM_NULL) X(WM_DESTROY) X(WM_SIZE) X(WM_SETFOCUS) X(WM_KILLFOCUS) X(WM_PAINT) X(WM_CLOSE) X(WM_QUIT)  \
    X(WM_KEYDOWN) X(WM_KEYUP) X(WM_COMMAND) X(WM_MOUSEMOVE) X(WM_LBUTTONDOWN) X(WM_LBUTTONUP)              \
    X(WM_LBUTTONDBLCLK) X(WM_RBUTTONDOWN) X(WM_RBUTTONUP) X(WM_MOUSEWHEEL) X(WM_USER)                      \
    X(VK_BACK) X(VK_TAB) X(VK_RETURN) X(VK_ESCAPE) X(VK_SPACE) X(VK_PRIOR) X(VK_NEXT) X(VK_END) X(VK_HOME) \
    X(VK_LEFT) X(VK_UP) X(VK_RIGHT) X(VK_DOWN) X(VK_INSERT) X(VK_DELETE) X(VK_F1)                          \
    X(MB_OK) X(MB_ICONERROR) X(MB_ICONWARNING) X(MB_ICONINFORMATION) X(IDOK)                               \
    X(SM_CXSCREEN) X(SM_CYSCREEN) X(SW_HIDE) X(SW_SHOWNORMAL) X(SW_SHOW) X(PM_NOREMOVE) X(PM_REMOVE)

// WinMM result codes, wave format and callback values, and WAVEHDR flags, compared the same way.
#define ZEMB_WAVE_CONSTANTS(X)                                                                                \
    X(MMSYSERR_NOERROR) X(MMSYSERR_ERROR) X(MMSYSERR_INVALHANDLE) X(MMSYSERR_NODRIVER) X(MMSYSERR_INVALPARAM) \
    X(WAVERR_BADFORMAT) X(WAVERR_UNPREPARED) X(WAVE_MAPPER) X(WAVE_FORMAT_PCM) X(CALLBACK_NULL) X(TIME_BYTES) \
    X(WHDR_DONE) X(WHDR_PREPARED) X(WHDR_BEGINLOOP) X(WHDR_ENDLOOP)

// The function-like names, each at a few arguments: (label, call).
#define ZEMB_FUNCTIONS(F)                                                                                   \
    F(argb, D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78)) F(argbMasked, D3DCOLOR_ARGB(0x100, 0x1C0, 0x1A0, 0x2AB)) \
    F(failedError, FAILED(D3DERR_INVALIDCALL)) F(failedOk, FAILED(D3D_OK)) F(failedPositive, FAILED(1))     \
    F(succeededError, SUCCEEDED(E_OUTOFMEMORY)) F(succeededOk, SUCCEEDED(D3D_OK))                           \
    F(lowWord, LOWORD(0x89ABCDEFu)) F(highWord, HIWORD(0x89ABCDEFu))                                        \
    F(packNegative, MAKELPARAM(-2, -3)) F(packPositive, MAKELPARAM(640, 480))                               \
    F(xNegative, GET_X_LPARAM(MAKELPARAM(-2, 7))) F(yNegative, GET_Y_LPARAM(MAKELPARAM(7, -2)))             \
    F(xPositive, GET_X_LPARAM(MAKELPARAM(639, 479))) F(yPositive, GET_Y_LPARAM(MAKELPARAM(639, 479)))       \
    F(wheelAway, GET_WHEEL_DELTA_WPARAM(ours::WPARAM(120) << 16)) F(wheelToward, GET_WHEEL_DELTA_WPARAM(0xFF880000u))

// Every record we define and its members.
#define ZEMB_RECORDS(R)                                                                                            \
    R(D3DVECTOR, x, y, z)                                                                                          \
    R(D3DCOLORVALUE, r, g, b, a)                                                                                   \
    R(D3DRECT, x1, y1, x2, y2)                                                                                     \
    R(RECT, left, top, right, bottom)                                                                              \
    R(D3DMATRIX, _11, _12, _13, _14, _21, _22, _23, _24, _31, _32, _33, _34, _41, _42, _43, _44, m)                \
    R(D3DMATERIAL8, Diffuse, Ambient, Specular, Emissive, Power)                                                   \
    R(D3DLIGHT8, Type, Diffuse, Specular, Ambient, Position, Direction, Range, Falloff, Attenuation0,              \
      Attenuation1, Attenuation2, Theta, Phi)                                                                      \
    R(D3DGAMMARAMP, red, green, blue)                                                                              \
    R(D3DLOCKED_RECT, Pitch, pBits)                                                                                \
    R(D3DDISPLAYMODE, Width, Height, RefreshRate, Format)                                                          \
    R(D3DPRESENT_PARAMETERS, BackBufferWidth, BackBufferHeight, BackBufferFormat, BackBufferCount,                 \
      MultiSampleType, SwapEffect, hDeviceWindow, Windowed, EnableAutoDepthStencil, AutoDepthStencilFormat, Flags, \
      FullScreen_RefreshRateInHz, FullScreen_PresentationInterval)                                                 \
    R(D3DCAPS8, DeviceType, AdapterOrdinal, Caps, Caps2, Caps3, PresentationIntervals, CursorCaps, DevCaps,        \
      PrimitiveMiscCaps, RasterCaps, ZCmpCaps, SrcBlendCaps, DestBlendCaps, AlphaCmpCaps, ShadeCaps, TextureCaps,  \
      TextureFilterCaps, CubeTextureFilterCaps, VolumeTextureFilterCaps, TextureAddressCaps,                       \
      VolumeTextureAddressCaps, LineCaps, MaxTextureWidth, MaxTextureHeight, MaxVolumeExtent, MaxTextureRepeat,    \
      MaxTextureAspectRatio, MaxAnisotropy, MaxVertexW, GuardBandLeft, GuardBandTop, GuardBandRight,               \
      GuardBandBottom, ExtentsAdjust, StencilCaps, FVFCaps, TextureOpCaps, MaxTextureBlendStages,                  \
      MaxSimultaneousTextures, VertexProcessingCaps, MaxActiveLights, MaxUserClipPlanes, MaxVertexBlendMatrices,   \
      MaxVertexBlendMatrixIndex, MaxPointSize, MaxPrimitiveCount, MaxVertexIndex, MaxStreams, MaxStreamStride,     \
      VertexShaderVersion, MaxVertexShaderConst, PixelShaderVersion, MaxPixelShaderValue)                          \
    R(WAVEFORMATEX, wFormatTag, nChannels, nSamplesPerSec, nAvgBytesPerSec, nBlockAlign, wBitsPerSample, cbSize)   \
    R(WAVEHDR, lpData, dwBufferLength, dwBytesRecorded, dwUser, dwFlags, dwLoops, lpNext, reserved)                \
    R(MMTIME, wType, u)                                                                                            \
    R(POINT, x, y)                                                                                                 \
    R(MSG, hwnd, message, wParam, lParam, time, pt)

// The base types and enumerations, by size and (base types) signedness.
#define ZEMB_BASE_TYPES(T)                                                                              \
    T(BYTE) T(WORD) T(DWORD) T(UINT) T(INT) T(LONG) T(ULONG) T(BOOL) T(HRESULT) T(UINT_PTR) T(LONG_PTR) \
    T(DWORD_PTR) T(WPARAM) T(LPARAM) T(LRESULT) T(MMRESULT) T(D3DCOLOR)
// These types are checked only by size and alignment. std::is_signed_v is false for every pointer
// and enumeration type, so a signedness check would tell nothing here.
#define ZEMB_HANDLES_AND_ENUMS(T)                                                                               \
    T(HWND) T(HWAVEOUT) T(D3DLIGHTTYPE) T(D3DFORMAT) T(D3DPOOL) T(D3DDEVTYPE) T(D3DSWAPEFFECT)                  \
    T(D3DMULTISAMPLE_TYPE) T(D3DTRANSFORMSTATETYPE) T(D3DPRIMITIVETYPE) T(D3DRENDERSTATETYPE) T(D3DZBUFFERTYPE) \
    T(D3DFILLMODE) T(D3DSHADEMODE) T(D3DCULL) T(D3DCMPFUNC) T(D3DBLEND) T(D3DTEXTURESTAGESTATETYPE)             \
    T(D3DTEXTUREOP) T(D3DTEXTURETRANSFORMFLAGS) T(D3DTEXTUREADDRESS) T(D3DTEXTUREFILTERTYPE)

// Applies m(record, member) to each member: the usual deferred-expansion loop.
#define ZEMB_PARENS ()
// The nesting is 4 × 4 × 4, so ZEMB_EXPAND1 is reached 64 times and the argument is rescanned at
// least that often. Each rescan unrolls one more member. D3DCAPS8, the longest list here at 53
// members, fits; a list that outgrew the rescans would leave unexpanded macro text and fail to
// compile.
#define ZEMB_EXPAND(...) ZEMB_EXPAND3(ZEMB_EXPAND3(ZEMB_EXPAND3(ZEMB_EXPAND3(__VA_ARGS__))))
#define ZEMB_EXPAND3(...) ZEMB_EXPAND2(ZEMB_EXPAND2(ZEMB_EXPAND2(ZEMB_EXPAND2(__VA_ARGS__))))
#define ZEMB_EXPAND2(...) ZEMB_EXPAND1(ZEMB_EXPAND1(ZEMB_EXPAND1(ZEMB_EXPAND1(__VA_ARGS__))))
#define ZEMB_EXPAND1(...) __VA_ARGS__
// __VA_OPT__ makes an empty member list expand to nothing, so a record given with no members gets
// only its size and alignment check.
#define ZEMB_FOR_EACH(m, record, ...) __VA_OPT__(ZEMB_EXPAND(ZEMB_FOR_EACH_STEP(m, record, __VA_ARGS__)))
// The name ZEMB_FOR_EACH_AGAIN and its parentheses are not adjacent during this scan, so the
// recursive step is not blocked as self-reference; the next rescan joins them. For R(POINT, x, y),
// one scan gives SAME_MEMBER(POINT, x) followed by a deferred step for y, and the next scan gives
// SAME_MEMBER(POINT, y) with nothing left.
#define ZEMB_FOR_EACH_STEP(m, record, member, ...) \
    m(record, member) __VA_OPT__(ZEMB_FOR_EACH_AGAIN ZEMB_PARENS(m, record, __VA_ARGS__))
// Expands to the bare step name, so the call is only formed on the following rescan.
#define ZEMB_FOR_EACH_AGAIN() ZEMB_FOR_EACH_STEP

// Pass 1: our values, before the SDK's macros exist.
#define ZEMB_OURS(n) constexpr long long ours_##n = (long long)(n);
// The label is pasted into the name, so each call gets its own constant. The call runs now with
// the project's macros. Converting to long long (wider than Windows' 32-bit long) keeps sign
// differences: 0x80000000 held as unsigned gives 2147483648, but as a 32-bit signed HRESULT it
// gives -2147483648, so a constant of the wrong signedness fails pass 2.
#define ZEMB_OURS_CALL(label, call) constexpr long long ours_call_##label = (long long)(call);
namespace ours {
// These expansions happen inside namespace ours, whose using-directives let (n) find a project
// constant whether it is a macro or a name declared in zemb or zemb::win.
ZEMB_D3D_CONSTANTS(ZEMB_OURS)
ZEMB_WINDOW_CONSTANTS(ZEMB_OURS)
ZEMB_WAVE_CONSTANTS(ZEMB_OURS)
ZEMB_FUNCTIONS(ZEMB_OURS_CALL)
}  // namespace ours

#include <windows.h>
#include <mmsystem.h>
#include <windowsx.h>
#include <d3d8.h>

#include "platform/d3d/d3d8_sdk_additions.h"

// Pass 2: the SDK's values and layouts.
#define ZEMB_SAME_VALUE(n) static_assert(ours::ours_##n == (long long)(n), #n);
// Pass 2 evaluates the same call text with the SDK's macros and compares the result with the pass
// 1 copy; #call puts the call as written into the failure message. Worked values: argbMasked keeps
// eight bits of each argument and gives 0x00C0A0AB, LOWORD and HIWORD of 0x89ABCDEF give 0xCDEF
// and 0x89AB, GET_X_LPARAM of MAKELPARAM(-2, 7) gives -2, and the wheel delta of 0xFF880000 gives
// -120.
#define ZEMB_SAME_CALL(label, call) static_assert(ours::ours_call_##label == (long long)(call), #call);
// Both the member's offset and its size must match. For D3DMATRIX, checking the sixteen named
// floats and m together means both views of the matrix must sit where the SDK's do.
#define ZEMB_SAME_MEMBER(record, member)                                          \
    static_assert(offsetof(ours::record, member) == offsetof(::record, member) && \
                      sizeof(ours::record::member) == sizeof(::record::member),   \
                  #record "::" #member);
// The whole record's size and alignment are checked first, then each member. Size also catches
// tail padding or extra trailing members that per-member offsets would miss.
#define ZEMB_SAME_RECORD(record, ...)                                                                     \
    static_assert(sizeof(ours::record) == sizeof(::record) && alignof(ours::record) == alignof(::record), \
                  #record);                                                                               \
    ZEMB_FOR_EACH(ZEMB_SAME_MEMBER, record, __VA_ARGS__)
// Applied on its own to handles and enumerations, and combined with a signedness check for base
// types.
#define ZEMB_SAME_TYPE(type) \
    static_assert(sizeof(ours::type) == sizeof(::type) && alignof(ours::type) == alignof(::type), #type);
// A WORD that matched in size but was signed would widen 0xFFFF to -1 instead of 65535, so
// signedness is asserted as well as size.
#define ZEMB_SAME_BASE_TYPE(type) \
    ZEMB_SAME_TYPE(type) static_assert(std::is_signed_v<ours::type> == std::is_signed_v<::type>, #type " signedness");

// The SDK's macros now exist, so (n) expands to the SDK's value, while ours_##n still names the
// copy made in pass 1. Every check is a static_assert, so any mismatch stops the build and reports
// the name.
ZEMB_D3D_CONSTANTS(ZEMB_SAME_VALUE)
ZEMB_WINDOW_CONSTANTS(ZEMB_SAME_VALUE)
ZEMB_WAVE_CONSTANTS(ZEMB_SAME_VALUE)
ZEMB_FUNCTIONS(ZEMB_SAME_CALL)
ZEMB_RECORDS(ZEMB_SAME_RECORD)
ZEMB_BASE_TYPES(ZEMB_SAME_BASE_TYPE)
ZEMB_HANDLES_AND_ENUMS(ZEMB_SAME_TYPE)
