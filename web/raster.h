// The page's own pixels: a rasterizer of exactly what the editor draws (a
// clear, points, quads, line strips and lines of width 1, in flat colours,
// through the viewport, identity and orthographic transforms), following
// OpenGL's rules as the desktop's Mesa applies them, so that the page's
// frames are the desktop's to the bit. Plain C++ with no GL and no browser:
// the page draws through it (gl_web.cpp), and the tests hold it against
// Mesa natively.
#pragma once

#include <cstdint>

namespace raster {

// OpenGL's values, so the GL layer passes its arguments through.
constexpr unsigned POINTS = 0x0000;
constexpr unsigned LINES = 0x0001;
constexpr unsigned LINE_STRIP = 0x0003;
constexpr unsigned QUADS = 0x0007;
constexpr unsigned MODELVIEW = 0x1700;
constexpr unsigned PROJECTION = 0x1701;

// What a context draws into: RGBA bytes, rows from the top, as a canvas's
// ImageData holds them.
struct Image {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Everything GL would keep for these calls, as GL starts: identity
// matrices, white clear colour... The fields are the rasterizer's own;
// callers make a Context and use the functions below.
struct Context {
    Image image;
};

void setImage(Context& context, Image image);
void clearColor(Context& context, float red, float green, float blue, float alpha);
void clear(Context& context);
// In device pixels from the image's bottom-left corner, as glViewport takes
// them; the page may give fractions where its area is not whole units.
void viewport(Context& context, double x, double y, double width, double height);
void matrixMode(Context& context, unsigned mode);
void loadIdentity(Context& context);
void ortho2D(Context& context, double left, double right, double bottom, double top);
// In device pixels.
void pointSize(Context& context, float size);
void color3f(Context& context, float red, float green, float blue);
void begin(Context& context, unsigned mode);
void end(Context& context);
void vertex2i(Context& context, int x, int y);
void vertex2d(Context& context, double x, double y);

}  // namespace raster
