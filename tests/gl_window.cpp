#include "gl_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/window.h"
#include "editor/editor.h"

namespace {
template <typename Done>
bool pumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
}  // namespace

void openEditorWindow() {
    static bool opened = false;
    if (opened) {
        return;
    }
    opened = true;
    int argc = 1;
    char name[] = "render-tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    createEditorWindow();
    // The first reshape arrives when the window is shown; until then the
    // projection is not set up.
    editor.windowWidth = 0;
    if (!pumpUntil([] { return editor.windowWidth != 0; })) {
        std::abort();
    }
    pumpToolkitEvents();
}

void pumpToolkitEvents() {
    for (int i = 0; i < 5; ++i) {
        glutMainLoopEvent();
    }
}

void resizeEditorWindow(int width, int height) {
    if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) {
        return;
    }
    glutReshapeWindow(width, height);
    if (!pumpUntil([&] { return editor.windowWidth == width && editor.windowHeight == height; })) {
        std::abort();
    }
    pumpToolkitEvents();
}

bool sameColour(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

FrameImage FrameImage::capture() {
    // Read back through X, from the window itself: what the user sees once
    // the frame has been swapped, not what GL still holds.
    glFinish();
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    FrameImage image;
    image.width_ = attributes.width;
    image.height_ = attributes.height;
    image.rgb_.resize(static_cast<size_t>(image.width_) * image.height_ * 3);
    XImage* pixels = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (pixels == nullptr) {
        std::abort();
    }
    for (int y = 0; y < image.height_; ++y) {
        for (int x = 0; x < image.width_; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            unsigned char* out = &image.rgb_[(static_cast<size_t>(y) * image.width_ + x) * 3];
            out[0] = static_cast<unsigned char>((pixel & pixels->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & pixels->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & pixels->blue_mask);
        }
    }
    XDestroyImage(pixels);
    return image;
}

Rgb FrameImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {-1, -1, -1};
    }
    const size_t offset = (static_cast<size_t>(y) * width_ + x) * 3;
    return {rgb_[offset], rgb_[offset + 1], rgb_[offset + 2]};
}

int FrameImage::count(Rgb colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            n += sameColour(at(x, y), colour) ? 1 : 0;
        }
    }
    return n;
}

int FrameImage::countOther(Rgb colour, int left, int top, int right, int bottom) const {
    return (right - left + 1) * (bottom - top + 1) - count(colour, left, top, right, bottom);
}

int FrameImage::count(Rgb colour) const { return count(colour, 0, 0, width_ - 1, height_ - 1); }
