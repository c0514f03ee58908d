// The page's own pixels: a rasterizer of exactly what the editor draws (a
// clear, points, upright quads, line strips and lines of width 1, in flat colours,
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
constexpr unsigned NO_PRIMITIVE = 0xffff;

// An inclusive box of pixels, rows from the top; empty when x1 < x0.
struct Rect {
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;
    int y1 = -1;
};

// A vertex after the transforms: clip coordinates, which clip planes it is
// outside of, and its position in the image in pixels, y downward.
struct Vertex {
    float clipX = 0.0f;
    float clipY = 0.0f;
    float clipW = 1.0f;
    unsigned outside = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// A box of pixels a point or an upright quad filled this frame, with the
// colour it takes in 64 x 64 tiles that no line touches.
struct BoxRecord {
    int x0;
    int y0;
    int x1;
    int y1;
    std::uint32_t colour;
};

constexpr int MAX_BOXES = 1024;
constexpr int TILE_SIZE = 64;
constexpr int MAX_TILES_ACROSS = 256;  // images up to 16384 pixels each way

// What a context draws into: RGBA bytes, rows from the top, as a canvas's
// ImageData holds them.
struct Image {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Everything GL would keep for these calls, as GL starts: identity
// matrices, white clear colour... The fields are the rasterizer's own;
// callers make a Context and use the functions below. All of it is known
// at compile time, so a Context that lives for the program costs no code to
// set up.
struct Context {
    Image image;
    // Pixels written since the last takeChanged, and since the last clear.
    Rect changed;
    Rect sinceClear;
    bool imageIsClear = false;  // all of it in clearedWith, but sinceClear
    std::uint32_t clearedWith = 0;
    std::uint32_t clear = 0xffffffffu;  // RGBA bytes, red lowest
    std::uint32_t colour = 0xffffffffu;
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float mvp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    unsigned matrixMode = MODELVIEW;
    float viewportBox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float scaleX = 0.0f, translateX = 0.0f, scaleY = 0.0f, translateY = 0.0f;
    float pointSize = 1.0f;
    unsigned primitive = NO_PRIMITIVE;
    int count = 0;
    Vertex vertices[4] = {};
    std::uint32_t boxColour = 0xffffffffu;       // in those tiles
    std::uint32_t constantColour = 0xffffffffu;  // the same while the colour is still a constant
    // GL keeps the colour out of its vertices until the colour changes after
    // a vertex; until then it is a constant of the frame, converted otherwise.
    bool colourIsConstant = true;
    int verticesSinceReset = 0;
    // What the frame drew so far, for the colours that only its end decides.
    BoxRecord boxes[MAX_BOXES] = {};
    int boxCount = 0;
    std::uint64_t lineTiles[MAX_TILES_ACROSS * MAX_TILES_ACROSS / 64] = {};
};

// The image is the rasterizer's from here on: nothing else may write to it
// until the next setImage, as clear and flush rely on what they last wrote.
void setImage(Context& context, Image image);
void clearColor(Context& context, float red, float green, float blue, float alpha);
// Every glClear must come here: besides the pixels, it ends what the frame
// drew so far for the rules below. Where the image holds the same clear
// colour but for what was drawn since, only that is filled again, so a
// clear costs what was drawn, not the area.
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

// Ends the frame, as glFlush does: where a 64 x 64 tile holds only points,
// upright quads and clears, those take their colours in 8-bit fixed point,
// which differs by one step from the float colour for some values. Call it
// where the editor calls glFlush, once a frame, before showing the pixels.
void flush(Context& context);

// The box of every pixel written (the clear included) since the last call,
// or since setImage; empties it. For putting only what changed on a canvas.
Rect takeChanged(Context& context);
// True when the whole image holds one colour, the last clear's (nothing drawn
// since), which it then gives as RGBA bytes, red lowest: such a frame can be
// shown as a fill of that colour.
bool onlyCleared(const Context& context, std::uint32_t& colour);

}  // namespace raster
