// The C++ half of the browser's GL layer: each call goes on to the page's
// own rasterizer (raster.h), which draws into one buffer in the module's
// memory, exactly the device pixels the canvas covers; gl_web.js shows it.
//
// A frame clears and shows only what it needs: the rasterizer fills again
// only what was drawn since the last clear, and reports every pixel it wrote,
// the clear's included, which is what the frame puts on the canvas: the
// union of what the last frame and this one drew. So a frame costs what it
// draws, not the area's size.
#include "gl_web.h"

#include "raster.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <unistd.h>

// What gl_web.js provides: puts the rectangle [left, right) x [top, bottom)
// of the buffer (rows from the top) on the canvas, or shows it all one
// colour (RGBA bytes, red lowest).
extern "C" void webCanvasShow(const std::uint8_t* pixels, int width, int height, int left, int top, int right,
                              int bottom);
extern "C" void webCanvasFill(std::uint32_t colour, int left, int top, int right, int bottom);

namespace {
raster::Context context;
std::uint8_t* pixels = nullptr;
int bufferWidth = 0;
int bufferHeight = 0;
int windowHeight = 1;  // in units: viewports count from the window's bottom
double pixelRatio = 1.0;

bool showWhole = false;  // the canvas was given a size, and so is blank

// Room for `bytes` of buffer: the memory past the heap's end, which the
// buffer, the program's one allocation, takes for itself (sbrk grows the
// module's memory), growing in place and kept for a smaller size, as the
// module's memory never shrinks anyway. So no allocator is linked for it.
// Another user of sbrk would only make it start afresh at the new end.
std::uint8_t* reserve(std::size_t bytes) {
    static std::uint8_t* base = nullptr;
    static std::size_t capacity = 0;
    if (base != nullptr && bytes <= capacity) {
        return base;
    }
    auto* end = static_cast<std::uint8_t*>(sbrk(0));
    const bool atEnd = base != nullptr && end == base + capacity;
    if (sbrk(static_cast<intptr_t>(atEnd ? bytes - capacity : bytes)) == reinterpret_cast<void*>(-1)) {
        return nullptr;
    }
    if (!atEnd) {
        base = end;
    }
    capacity = bytes;
    return base;
}
}  // namespace

bool webSetDrawingBuffer(int width, int height, double ratio, int unitsHigh) {
    width = std::max(1, width);
    height = std::max(1, height);
    pixelRatio = ratio > 0.0 ? ratio : 1.0;
    windowHeight = unitsHigh;
    if (width != bufferWidth || height != bufferHeight || pixels == nullptr) {
        pixels = reserve(static_cast<std::size_t>(width) * height * 4);
        bufferWidth = pixels != nullptr ? width : 0;
        bufferHeight = pixels != nullptr ? height : 0;
        raster::setImage(context, {pixels, bufferWidth, bufferHeight});
    }
    showWhole = true;  // a canvas given a size is blank
    return pixels != nullptr;
}

void webShowFrame() {
    if (pixels == nullptr) {
        webCanvasShow(nullptr, 0, 0, 0, 0, 0, 0);
        return;
    }
    raster::Rect changed = raster::takeChanged(context);
    if (showWhole) {
        changed = raster::Rect{0, 0, bufferWidth - 1, bufferHeight - 1};
    }
    showWhole = false;
    if (changed.x0 > changed.x1 || changed.y0 > changed.y1) {
        return;
    }
    // A frame of only the clear (the first, each after "Clear") is shown as
    // its colour, without copying the buffer over.
    std::uint32_t colour = 0;
    if (raster::onlyCleared(context, colour)) {
        webCanvasFill(colour, changed.x0, changed.y0, changed.x1 + 1, changed.y1 + 1);
    } else {
        webCanvasShow(pixels, bufferWidth, bufferHeight, changed.x0, changed.y0, changed.x1 + 1, changed.y1 + 1);
    }
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    raster::clearColor(context, red, green, blue, alpha);
}

void glClear(GLbitfield mask) {
    if ((mask & GL_COLOR_BUFFER_BIT) != 0 && pixels != nullptr) {
        raster::clear(context);
    }
}

// The frame's end, where some colours are decided.
void glFlush() {
    if (pixels != nullptr) {
        raster::flush(context);
    }
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    // The buffer holds the window from its top-left corner; the fraction of
    // a unit its whole units leave at the right and bottom shows what the
    // drawing has there, as a desktop window at that scale does. A window
    // of whole device pixels gets the desktop's own numbers.
    raster::viewport(context, x * pixelRatio, bufferHeight - (windowHeight - y) * pixelRatio, width * pixelRatio,
                     height * pixelRatio);
}

void glMatrixMode(GLenum mode) { raster::matrixMode(context, mode); }
void glLoadIdentity() { raster::loadIdentity(context); }

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    raster::ortho2D(context, left, right, bottom, top);
}

// In pixels, which are device pixels on the desktop: the editor's size in
// units times the ratio, in single precision as the desktop's editor scales it.
void glPointSize(GLfloat size) { raster::pointSize(context, size * static_cast<float>(pixelRatio)); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { raster::color3f(context, red, green, blue); }
void glBegin(GLenum mode) { raster::begin(context, mode); }
void glEnd() { raster::end(context); }
void glVertex2i(GLint x, GLint y) { raster::vertex2i(context, x, y); }
void glVertex2d(GLdouble x, GLdouble y) { raster::vertex2d(context, x, y); }
