/*
 * Maps the picture options onto the device's back buffer and checks them against what the renderer
 * can draw. backBufferRequest only translates: a native render size becomes 0 x 0, and an --msaa
 * of 0 or 1 becomes no multisampling. checkRendererOffers first checks the capture picture size,
 * then the samples per pixel, and returns the first problem as a line of text, or an empty string.
 */
#include "app/run/picture_options.h"

#include "platform/d3d/video.h"

namespace zemb {

namespace {

std::string sizeText(long long width, long long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

BackBufferRequest backBufferRequest(const Options& options) {
    BackBufferRequest request;
    if (options.renderSize) {
        // Without --render-size the request keeps BackBufferRequest's defaults.
        request.width = options.renderSize->native ? 0 : static_cast<UINT>(options.renderSize->width);
        request.height = options.renderSize->native ? 0 : static_cast<UINT>(options.renderSize->height);
    }
    request.multiSamples = options.msaa > 1 ? static_cast<UINT>(options.msaa) : 0;
    return request;
}

std::string checkRendererOffers(const Options& options) {
    if (options.capture && options.capture->width > 0) {
        // Sizes are multiplied in long long. For example, --size 7680x4320 --supersample 2 needs
        // 15360x8640, which is over 8192 and fails, while 4096x2160 at 2 gives exactly 8192x4320
        // and passes.
        const long long width = static_cast<long long>(options.capture->width) * options.capture->supersample;
        const long long height = static_cast<long long>(options.capture->height) * options.capture->supersample;
        if (width > kMaxPictureSide || height > kMaxPictureSide)
            return "--size " + sizeText(options.capture->width, options.capture->height) + " with --supersample " +
                   std::to_string(options.capture->supersample) + " needs a " + sizeText(width, height) +
                   " picture; the renderer draws at most " + sizeText(kMaxPictureSide, kMaxPictureSide);
    }
    if (options.msaa > 1) {
        // The renderer is queried only here. With --msaa 8 and a renderer that offers 4, the
        // message names the renderer and the 4.
        const int offered = adapterRenderer().maxSamples;
        if (options.msaa > offered)
            return "--msaa " + std::to_string(options.msaa) + ": the renderer (" +
                   (adapterRenderer().renderer.empty() ? std::string("none found") : adapterRenderer().renderer) +
                   ") offers at most " + std::to_string(offered) + " samples per pixel";
    }
    return {};
}

}  // namespace zemb
