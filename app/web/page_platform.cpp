/*
 * Serves as the shell's platform in a browser page. createWindow sizes the page canvas, sets the
 * title and returns a CanvasWindow only when the page has a canvas surface. The CanvasWindow is
 * both the shell's window and the device's window. Each paint redraws an in-memory Canvas through
 * a CanvasPainter and hands its pixels to the canvas surface. Its messages are the page's queued
 * events, turned into key-down or mouse-down messages.
 */
#include "app/web/page_platform.h"

#include <cstdio>

#include "app/shell/canvas_painter.h"
#include "app/shell/display_settings.h"
#include "platform/d3d/device_window.h"
#include "platform/web/page.h"
#include "platform/canvas/canvas.h"

namespace zemb {

namespace {

// Every event kind other than KeyDown becomes a MouseDown carrying the event's x and y.
WindowMessage translate(const page::Event& event) {
    WindowMessage message;
    if (event.kind == page::Event::Kind::KeyDown) {
        message.kind = WindowMessage::Kind::KeyDown;
        message.key = event.key;
    } else {
        message.kind = WindowMessage::Kind::MouseDown;
        message.x = event.x;
        message.y = event.y;
    }
    return message;
}

class CanvasWindow final : public ShellWindow, public DeviceWindow {
public:
    CanvasWindow(int width, int height, Rgb background)
        : width_(width), height_(height), background_(background), painter_(canvas_) {}

    // The handle is this object seen as its DeviceWindow base, so code holding the handle reaches
    // the device side of this same window.
    HWND handle() override { return static_cast<DeviceWindow*>(this); }

    Painter& beginPaint() override {
        // Every paint starts from a new canvas of the window's size filled with the background,
        // and the painter is reset as well.
        canvas_.reset(width_, height_, canvasColour(background_.r, background_.g, background_.b));
        painter_.reset();
        return painter_;
    }
    void endPaint() override {
        // With no canvas surface the painted frame is not shown.
        if (auto surface = page::canvasSurface()) surface->presentImage(canvas_.pixels(), canvas_.width(), canvas_.height());
    }

    void setTitle(const char* text) override { page::setTitle(text); }

    // The page never blocks: waiting for a message is taking one if there is one.
    bool getMessage(WindowMessage& message) override { return peekMessage(message); }
    bool peekMessage(WindowMessage& message) override {
        page::Event event;
        if (!page::nextEvent(event)) return false;
        message = translate(event);
        return true;
    }

    std::shared_ptr<WindowSurface> deviceSurface() override { return page::canvasSurface(); }
    void attachSurface(std::shared_ptr<WindowSurface>) override {}  // the canvas has its one context
    bool onDisplay() const override { return true; }
    // The canvas has the mode's shape: the frames fill it.
    void displayShape(int* width, int* height) const override {
        *width = width_;
        *height = height_;
    }

private:
    int width_, height_;
    Rgb background_;
    Canvas canvas_;
    // Declared after canvas_ so that canvas_ already exists when the constructor hands it to the
    // painter.
    CanvasPainter painter_;
};

}  // namespace

// The screen is the size in the display settings, not the browser's screen.
int PagePlatform::screenWidth() { return displaySettings().width; }
int PagePlatform::screenHeight() { return displaySettings().height; }

std::unique_ptr<ShellWindow> PagePlatform::createWindow(const WindowSpec& spec) {
    page::setCanvasSize(spec.width, spec.height);
    page::setTitle(spec.title);
    // Without a canvas surface no window is made and the caller gets null.
    if (!page::canvasSurface()) return nullptr;
    return std::make_unique<CanvasWindow>(spec.width, spec.height, spec.background);
}

// The owner and box type are ignored; the text goes out as "caption: text".
void PagePlatform::showMessage(HWND, const char* text, const char* caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

}  // namespace zemb
