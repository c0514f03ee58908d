// The C++ half of the browser's GL layer: each call goes on to the page's
// own rasterizer (raster.h), which draws into one buffer in the module's
// memory, exactly the device pixels the canvas covers; gl_web.js shows it.
//
// A frame clears and shows only what it needs: the layer keeps the box of
// every pixel the rasterizer wrote since the buffer was last cleared (where
// pixels may differ from the clear colour), clears only that box, and shows
// the union of what the last frame and this one drew. So a frame costs what
// it draws, not the area's size.
#include "gl_web.h"

#include "raster.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unistd.h>

// What gl_web.js provides: puts the rectangle [left, right) x [top, bottom)
// of the buffer (rows from the top) on the canvas.
extern "C" void webCanvasShow(const std::uint8_t* pixels, int width, int height, int left, int top, int right,
                              int bottom);

namespace {
raster::Context context;
std::uint8_t* pixels = nullptr;
int bufferWidth = 0;
int bufferHeight = 0;
int windowHeight = 1;  // in units: viewports count from the window's bottom
double pixelRatio = 1.0;

// A box of device pixels, rows from the top: [left, right) x [top, bottom).
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    void add(const Box& other) {
        if (other.empty()) {
            return;
        }
        if (empty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};
Box whole() { return {0, 0, bufferWidth, bufferHeight}; }
Box drawn;   // may hold other colours than the clear colour's
Box toShow;  // changed since the canvas was last given the buffer

// The clear colour as the rasterizer last wrote it whole, to clear a box
// with: the same bytes, whatever its rounding.
float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float wholeClearColour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
std::uint8_t clearPixel[4] = {0, 0, 0, 0};

// What the rasterizer wrote since it was last asked, in both boxes.
void takeChanged() {
    const raster::Rect changed = raster::takeChanged(context);
    const Box box{changed.x0, changed.y0, changed.x1 + 1, changed.y1 + 1};
    drawn.add(box);
    toShow.add(box);
}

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

// The box in the clear colour: its first row pixel by pixel, the others copies of it.
void fill(const Box& box) {
    if (box.empty()) {
        return;
    }
    const auto at = [](int column, int row) {
        return pixels + (static_cast<std::size_t>(row) * bufferWidth + column) * 4;
    };
    std::uint8_t* first = at(box.left, box.top);
    for (int column = box.left; column < box.right; ++column) {
        std::memcpy(at(column, box.top), clearPixel, 4);
    }
    const auto bytes = static_cast<std::size_t>(box.right - box.left) * 4;
    for (int row = box.top + 1; row < box.bottom; ++row) {
        std::memcpy(at(box.left, row), first, bytes);
    }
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
    // A canvas given a size is blank, and the buffer holds anything.
    drawn = whole();
    toShow = whole();
    wholeClearColour[0] = -1.0f;
    return pixels != nullptr;
}

void webShowFrame() {
    if (pixels == nullptr) {
        webCanvasShow(nullptr, 0, 0, 0, 0, 0, 0);
        return;
    }
    takeChanged();
    if (!toShow.empty()) {
        webCanvasShow(pixels, bufferWidth, bufferHeight, toShow.left, toShow.top, toShow.right, toShow.bottom);
    }
    toShow = Box{};
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    clearColour[0] = red;
    clearColour[1] = green;
    clearColour[2] = blue;
    clearColour[3] = alpha;
    raster::clearColor(context, red, green, blue, alpha);
}

void glClear(GLbitfield mask) {
    if ((mask & GL_COLOR_BUFFER_BIT) == 0 || pixels == nullptr) {
        return;
    }
    takeChanged();
    if (std::memcmp(clearColour, wholeClearColour, sizeof clearColour) != 0) {
        raster::clear(context);
        raster::takeChanged(context);
        std::memcpy(wholeClearColour, clearColour, sizeof clearColour);
        std::memcpy(clearPixel, pixels, 4);
        toShow = whole();
    } else {
        fill(drawn);
        toShow.add(drawn);
    }
    drawn = Box{};
}

void glFlush() {}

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
