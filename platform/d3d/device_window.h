// What a window offers the devices that draw into it. The window layers'
// HWNDs point at a DeviceWindow, so CreateDevice finds what it needs of the
// window it is given without knowing the window layer.
#pragma once

#include <cstdint>
#include <memory>

namespace zemb {

// What a renderer attached to a window shows there: until a device draws,
// the window's 2D canvases (the loading screen) go through it.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // Shows an image of 0xAARRGGBB pixels (row 0 at the top) over the whole
    // window, scaled to fit with its aspect kept, black around it. False when
    // a device is drawing (the frames show instead) or nothing can be shown.
    virtual bool presentImage(const std::uint32_t* argb, int width, int height) = 0;
};

class DeviceWindow {
public:
    // The surface a renderer attached to the window, or null.
    virtual std::shared_ptr<WindowSurface> deviceSurface() = 0;
    // Keeps the renderer's surface: the window shows its canvases through it
    // and keeps its native window while the surface is in use.
    virtual void attachSurface(std::shared_ptr<WindowSurface> surface) = 0;
    // Whether the window is on a display (false: a window of a headless run).
    virtual bool onDisplay() const = 0;
    // The shape of the display mode the window stands for: a device's frames
    // fill the window's largest centred area of this shape, stretched to it.
    // 0 x 0 when the window gives none (the frames keep their own shape).
    virtual void displayShape(int* width, int* height) const = 0;

protected:
    ~DeviceWindow() = default;
};

}  // namespace zemb
