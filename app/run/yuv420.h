// Frames for the video encoder: opaque RGBA turned into planar YUV 4:2:0, the
// encoder's own format, so that it takes a third of the bytes through the pipe
// and converts nothing itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zemb {

// Bytes of a width x height picture in planar YUV 4:2:0: the Y plane, then the
// U and the V plane at half the width and height (rounded up).
std::size_t yuv420Bytes(int width, int height);

// Converts `rgba` (4 bytes a pixel, row 0 at the top, alpha ignored) into `yuv`
// (yuv420Bytes(width, height) bytes): BT.601 weights at studio range (Y 16 to
// 235, U and V 16 to 240), each U and V sample from the mean of a 2 x 2 block
// of pixels, centred between them. The same numbers ffmpeg's own conversion
// gives to within one level of Y.
void rgbaToYuv420(const std::uint8_t* rgba, int width, int height, std::uint8_t* yuv);

}  // namespace zemb
