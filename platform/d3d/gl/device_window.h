// What a window offers the GL device: the GL context that draws into it.
// The window layer's HWNDs point at a DeviceWindow, so CreateDevice can find
// the context of the window it is given.
#pragma once

#include <memory>

namespace zemb {

class GlContext;

class DeviceWindow {
public:
    // The window's GL context (headless windows give a headless one); null
    // when the window cannot be drawn into with GL.
    virtual std::shared_ptr<GlContext> deviceContext() = 0;
    // The shape of the display mode the window stands for: a device's frames
    // fill the window's largest centred area of this shape, stretched to it.
    // 0 x 0 when the window gives none (the frames keep their own shape).
    virtual void displayShape(int* width, int* height) const = 0;

protected:
    ~DeviceWindow() = default;
};

}  // namespace zemb
