// The rules here are those the desktop's Mesa (llvmpipe) applies to these
// calls, down to its float rounding and its fixed point, so that the same
// calls give the same bytes:
// - matrices are kept and multiplied in float, the vertex transform in
//   float, the viewport step as one fused multiply-add;
// - the framebuffer is the window system's, with y growing downward, so the
//   viewport is turned upside down and ties go to the bottom and left edges
//   of that flipped picture;
// - window positions are snapped to 1/256 of a pixel, pixel centres at
//   half-integers;
// - upright quads are boxes (the editor draws no other polygon);
// - lines of width 1 are thin parallelograms whose ends are moved by the
//   diamond-exit rule, each segment of a strip on its own; a line leaving
//   the view volume is cut only at a guard band twice its size, and one
//   32768 pixels long or more is dropped;
// - points are squares of the size rounded to whole pixels;
// - in a 64 x 64 tile that no line touches, boxes take
//   their colour on an 8-bit fixed-point path, known only once the frame
//   ends (flush).
#include "raster.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace raster {
namespace {

constexpr int FIXED_ORDER = 8;
constexpr int FIXED_ONE = 1 << FIXED_ORDER;

// Rounds half away from zero, as the point and line setup does.
int roundAway(float f) { return f >= 0.0f ? static_cast<int>(f + 0.5f) : static_cast<int>(f - 0.5f); }

// Positions far beyond any image (and NaN) are held where they still fit
// the fixed point with room to spare; nothing near the image changes.
float held(float a) {
    constexpr float FAR = 2097152.0f;  // pixels
    if (!(a > -FAR)) {
        return -FAR;
    }
    return a < FAR ? a : FAR;
}

int snapAway(float a) { return roundAway(static_cast<float>(FIXED_ONE) * held(a)); }

// A float colour channel in [0, 1] to 8 bits: scaled by 255 and rounded to
// nearest, ties to even, clamped first.
std::uint8_t toByte(float c) {
    if (!(c > 0.0f)) {
        return 0;
    }
    if (c >= 1.0f) {
        return 255;
    }
    // 255/256 of the value lands its byte in the low mantissa bits of a
    // float near 2^15, rounded to nearest even there.
    const float scaled = c * (255.0f / 256.0f);
    const float biased = scaled + 32768.0f;
    return static_cast<std::uint8_t>(static_cast<int>((biased - 32768.0f) * 256.0f));
}

void identity(float* m) {
    for (int i = 0; i < 16; ++i) {
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

// product = a * b, column-major like GL, in float, summed left to right.
void multiply(float* product, const float* a, const float* b) {
    float p[16];
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a[i];
        const float ai1 = a[4 + i];
        const float ai2 = a[8 + i];
        const float ai3 = a[12 + i];
        for (int j = 0; j < 4; ++j) {
            p[j * 4 + i] = ai0 * b[j * 4] + ai1 * b[j * 4 + 1] + ai2 * b[j * 4 + 2] + ai3 * b[j * 4 + 3];
        }
    }
    for (int i = 0; i < 16; ++i) {
        product[i] = p[i];
    }
}

float* current(Context& c) { return c.matrixMode == PROJECTION ? c.projection : c.modelview; }

// The box pixels may be written in, inclusive: the image, and the viewport
// rounded as the fast path rounds it.
struct Region {
    int x0;
    int y0;
    int x1;
    int y1;
};

Region drawRegion(const Context& c) {
    Region r{0, 0, c.image.width - 1, c.image.height - 1};
    const float halfHeight = std::fabs(c.scaleY);
    const float left = c.translateX - c.scaleX;
    const float top = c.translateY - halfHeight;
    const int vx0 = static_cast<int>(held(left + 0.499f));
    const int vx1 = static_cast<int>(held(c.scaleX * 2.0f + left - 0.501f));
    const int vy0 = static_cast<int>(held(top + 0.499f));
    const int vy1 = static_cast<int>(held(halfHeight * 2.0f + top - 0.501f));
    if (vx0 != r.x0 || vy0 != r.y0 || vx1 != r.x1 || vy1 != r.y1) {
        if (vx0 > r.x0) r.x0 = vx0;
        if (vy0 > r.y0) r.y0 = vy0;
        if (vx1 < r.x1) r.x1 = vx1;
        if (vy1 < r.y1) r.y1 = vy1;
    }
    return r;
}

void add(Rect& r, int x0, int y0, int x1, int y1) {
    if (r.x0 > r.x1) {
        r = {x0, y0, x1, y1};
        return;
    }
    if (x0 < r.x0) r.x0 = x0;
    if (y0 < r.y0) r.y0 = y0;
    if (x1 > r.x1) r.x1 = x1;
    if (y1 > r.y1) r.y1 = y1;
}

void grow(Context& c, int x0, int y0, int x1, int y1) {
    if (x0 > x1 || y0 > y1) {
        return;
    }
    add(c.changed, x0, y0, x1, y1);
    add(c.sinceClear, x0, y0, x1, y1);
}

// One pixel's RGBA bytes, red lowest in the colour: one store of the word,
// as the machines this runs on keep words low byte first.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "colours are stored as little-endian words");
[[gnu::always_inline]] inline void put(std::uint8_t* p, std::uint32_t colour) { std::memcpy(p, &colour, sizeof colour); }

void paint(const Context& c, std::uint32_t colour, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
        std::uint8_t* p = c.image.pixels + (static_cast<std::size_t>(y) * c.image.width + x0) * 4;
        for (int x = x0; x <= x1; ++x, p += 4) {
            put(p, colour);
        }
    }
}

// Fills the box cut to the region; false when nothing of it is left.
bool fillBox(Context& c, const Region& region, std::uint32_t colour, int& x0, int& y0, int& x1, int& y1) {
    if (x0 < region.x0) x0 = region.x0;
    if (y0 < region.y0) y0 = region.y0;
    if (x1 > region.x1) x1 = region.x1;
    if (y1 > region.y1) y1 = region.y1;
    if (x0 > x1 || y0 > y1) {
        return false;
    }
    grow(c, x0, y0, x1, y1);
    paint(c, colour, x0, y0, x1, y1);
    return true;
}

// A point or an upright quad: filled now in the float colour, and kept so
// that flush can give it the fixed-point colour where its tiles allow.
void drawBox(Context& c, int x0, int y0, int x1, int y1) {
    const Region region = drawRegion(c);
    if (!fillBox(c, region, c.colour, x0, y0, x1, y1)) {
        return;
    }
    if (c.boxCount < MAX_BOXES) {
        c.boxes[c.boxCount++] = {x0, y0, x1, y1, c.colourIsConstant ? c.constantColour : c.boxColour};
    }
}

// One edge function in 1/256 pixel units: a pixel whose centre is at
// (X, Y) is inside when c + dcdy * Y - dcdx * X > 0.
struct Plane {
    std::int64_t dcdx;
    std::int64_t dcdy;
    std::int64_t c;
};

// Edge from vertex i to vertex j, the interior on its positive side. Ties
// on vertical edges go to the left, ties on horizontal ones to the bottom
// of the flipped picture, as GL's lower-left rule lands there.
Plane makePlane(int xi, int yi, int xj, int yj) {
    Plane p{static_cast<std::int64_t>(yi) - yj, static_cast<std::int64_t>(xi) - xj, 0};
    p.c = p.dcdx * xi - p.dcdy * yi;
    if (p.dcdx < 0) {
        ++p.c;
    } else if (p.dcdx == 0 && p.dcdy < 0) {
        ++p.c;
    }
    return p;
}

void markTile(Context& c, int tx, int ty) {
    if (tx < 0 || ty < 0 || tx >= MAX_TILES_ACROSS || ty >= MAX_TILES_ACROSS) {
        return;
    }
    const int bit = ty * MAX_TILES_ACROSS + tx;
    c.lineTiles[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool tileMarked(const Context& c, int tx, int ty) {
    if (tx < 0 || ty < 0 || tx >= MAX_TILES_ACROSS || ty >= MAX_TILES_ACROSS) {
        return true;
    }
    const int bit = ty * MAX_TILES_ACROSS + tx;
    return (c.lineTiles[bit / 64] >> (bit % 64)) & 1u;
}

// Marks the tiles a primitive of edge functions is sorted into: the one tile
// of a box that fits in one, else every tile of the box, cut to the region,
// that no edge leaves wholly outside.
constexpr int N = 4;  // a line's four edges

void markTiles(Context& c, const Plane (&planes)[N], int x0, int y0, int x1, int y1, const Region& region) {
    // An empty box, or one outside the region, is dropped before sorting.
    if (x0 > x1 || y0 > y1 || x1 < region.x0 || x0 > region.x1 || y1 < region.y0 || y0 > region.y1) {
        return;
    }
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (((x0 ^ x1) | (y0 ^ y1)) < TILE_SIZE) {
        markTile(c, x0 / TILE_SIZE, y0 / TILE_SIZE);
        return;
    }
    const int tx0 = (x0 > region.x0 ? x0 : region.x0) / TILE_SIZE;
    const int ty0 = (y0 > region.y0 ? y0 : region.y0) / TILE_SIZE;
    const int tx1 = (x1 < region.x1 ? x1 : region.x1) / TILE_SIZE;
    const int ty1 = (y1 < region.y1 ? y1 : region.y1) / TILE_SIZE;
    constexpr std::int64_t SPAN = static_cast<std::int64_t>(TILE_SIZE) * FIXED_ONE;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            bool out = false;
            for (int i = 0; i < N && !out; ++i) {
                const Plane& p = planes[i];
                const std::int64_t corner = p.c + p.dcdy * ty * SPAN - p.dcdx * tx * SPAN;
                const std::int64_t reach = ((p.dcdx < 0 ? -p.dcdx : 0) + (p.dcdy > 0 ? p.dcdy : 0)) * SPAN;
                out = corner + reach < 0;
            }
            if (!out) {
                markTile(c, tx, ty);
            }
        }
    }
}

// Covers the pixels of the inclusive box, cut to the region, whose centres
// are inside every plane.
void fillPlanes(Context& c, const Region& region, const Plane (&planes)[N], int x0, int y0, int x1, int y1) {
    if (x0 < region.x0) x0 = region.x0;
    if (y0 < region.y0) y0 = region.y0;
    if (x1 > region.x1) x1 = region.x1;
    if (y1 > region.y1) y1 = region.y1;
    if (x0 > x1 || y0 > y1) {
        return;
    }
    const std::uint32_t colour = c.colour;
    int minX = x1 + 1, minY = y1 + 1, maxX = x0 - 1, maxY = y0 - 1;
    for (int y = y0; y <= y1; ++y) {
        const std::int64_t Y = static_cast<std::int64_t>(y) * FIXED_ONE;
        std::int64_t rowValue[N];
        for (int i = 0; i < N; ++i) {
            rowValue[i] = planes[i].c + planes[i].dcdy * Y;
        }
        std::uint8_t* row = c.image.pixels + static_cast<std::size_t>(y) * c.image.width * 4;
        for (int x = x0; x <= x1; ++x) {
            const std::int64_t X = static_cast<std::int64_t>(x) * FIXED_ONE;
            bool inside = true;
            for (int i = 0; i < N; ++i) {
                if (rowValue[i] - planes[i].dcdx * X <= 0) {
                    inside = false;
                    break;
                }
            }
            if (!inside) {
                continue;
            }
            std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            put(p, colour);
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
    }
    grow(c, minX, minY, maxX, maxY);
}

// The clip planes a clip position is outside of: right, left, bottom, top
// of GL's view volume (depth never clips here: z is always 0).
unsigned outsideOf(float x, float y, float w) {
    unsigned mask = 0;
    if (x > w) mask |= 1u;
    if (0.0f > x + w) mask |= 2u;
    if (y > w) mask |= 4u;
    if (0.0f > y + w) mask |= 8u;
    return mask;
}

// How far inside the guard band's plane a vertex is: the band is twice the
// view volume each way.
float guardDistance(const Vertex& v, int plane) {
    switch (plane) {
    case 0:
        return -0.5f * v.clipX + v.clipW;
    case 1:
        return 0.5f * v.clipX + v.clipW;
    case 2:
        return -0.5f * v.clipY + v.clipW;
    default:
        return 0.5f * v.clipY + v.clipW;
    }
}

Vertex transform(const Context& c, float x, float y) {
    const float* m = c.mvp;
    Vertex v;
    // x * m0 + y * m4 + 0 * m8 + 1 * m12, in that order, in float.
    v.clipX = ((m[0] * x + m[4] * y) + m[8] * 0.0f) + m[12];
    v.clipY = ((m[1] * x + m[5] * y) + m[9] * 0.0f) + m[13];
    v.clipW = ((m[3] * x + m[7] * y) + m[11] * 0.0f) + m[15];
    v.outside = outsideOf(v.clipX, v.clipY, v.clipW);
    const float inverse = 1.0f / v.clipW;
    // The shader's viewport step is one fused multiply-add.
    v.x = std::fma(v.clipX * inverse, c.scaleX, c.translateX);
    v.y = std::fma(v.clipY * inverse, c.scaleY, c.translateY);
    return v;
}

// A vertex made by clipping: from `out` towards `in` by t, in clip space,
// then to the window in plain float steps.
Vertex between(const Context& c, float t, const Vertex& out, const Vertex& in) {
    Vertex v;
    v.clipX = out.clipX + t * (in.clipX - out.clipX);
    v.clipY = out.clipY + t * (in.clipY - out.clipY);
    v.clipW = out.clipW + t * (in.clipW - out.clipW);
    const float inverse = 1.0f / v.clipW;
    const float sx = v.clipX * inverse * c.scaleX;
    const float sy = v.clipY * inverse * c.scaleY;
    v.x = sx + c.translateX;
    v.y = sy + c.translateY;
    return v;
}

void drawPoint(Context& c, const Vertex& v) {
    if (!(v.clipW > 0.0f) || std::isnan(v.clipX) || std::isnan(v.clipY) || std::isinf(v.clipX) ||
        std::isinf(v.clipY)) {
        return;
    }
    const int x0 = snapAway(v.x);
    const int y0 = snapAway(v.y) - 1;
    // Drawn at most as large as the driver draws points.
    constexpr float LARGEST = 255.0f;
    const float size = c.pointSize < LARGEST ? c.pointSize : LARGEST;
    int width = (snapAway(size) + FIXED_ONE / 2 - 1) & ~(FIXED_ONE - 1);
    if (width < FIXED_ONE) {
        width = FIXED_ONE;
    }
    const int w = width >> FIXED_ORDER;
    int bx0;
    int by0;
    if (w == 1) {
        bx0 = x0 >> FIXED_ORDER;
        by0 = y0 >> FIXED_ORDER;
    } else if (w & 1) {
        bx0 = (x0 >> FIXED_ORDER) - (w - 1) / 2;
        by0 = (y0 >> FIXED_ORDER) - (w - 1) / 2;
    } else {
        bx0 = ((x0 + FIXED_ONE / 2) >> FIXED_ORDER) - w / 2;
        by0 = ((y0 + FIXED_ONE / 2) >> FIXED_ORDER) - w / 2;
    }
    drawBox(c, bx0, by0, bx0 + w - 1, by0 + w - 1);
}

float fractionOf(float f) { return f - std::floor(f); }

// A line of width 1 between window positions, as a thin parallelogram whose
// ends the diamond-exit rule moves to take or leave the end pixels.
void rasterLine(Context& c, Vertex a, Vertex b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    if (dx * dx + dy * dy == 0.0f) {
        return;
    }
    const Vertex* v1 = &a;
    const Vertex* v2 = &b;
    float xOffset = 0.0f, yOffset = 0.0f, xOffsetEnd = 0.0f, yOffsetEnd = 0.0f;
    const float x1diff = a.x - std::floor(a.x) - 0.5f;
    const float y1diff = a.y - std::floor(a.y) - 0.5f;
    float x2diff = b.x - std::floor(b.x) - 0.5f;
    float y2diff = b.y - std::floor(b.y) - 0.5f;
    const auto nonNegative = [](float f) { return f >= 0.0f; };
    int x[4];
    int y[4];
    constexpr int halfWidth = FIXED_ONE / 2;
    if (std::fabs(dx) >= std::fabs(dy)) {
        const float dydx = dy / dx;
        if (y2diff == -0.5f && dy < 0.0f) {
            y2diff = 0.5f;
        }
        bool drawStart;
        if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) {
            drawStart = true;
        } else if (nonNegative(x1diff) == nonNegative(-dx)) {
            drawStart = false;
        } else if (nonNegative(-y1diff) != nonNegative(dy)) {
            drawStart = true;
        } else {
            const float cross = fractionOf(a.y) + x1diff * dydx;
            drawStart = cross < 1.0f && cross > 0.0f;
        }
        bool drawEnd;
        if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) {
            drawEnd = false;
        } else if (nonNegative(x2diff) != nonNegative(-dx)) {
            drawEnd = false;
        } else if (nonNegative(-y2diff) == nonNegative(dy)) {
            drawEnd = true;
        } else {
            // Never 0 here, so whether 0 would draw the end is moot (unlike
            // the y-major end's, 0 where a vertical line ends on a whole x):
            // with the end above the start (dy >= 0) this branch has it
            // below its row's middle, fractionOf(b.y) > 0.5, while
            // x2diff * dydx >= -0.5; with the end below, fractionOf(b.y) > 0
            // and x2diff * dydx >= 0, x2diff having dydx's sign or being 0.
            const float cross = fractionOf(b.y) + x2diff * dydx;
            drawEnd = cross < 1.0f && cross > 0.0f;
        }
        const bool drawsStart = nonNegative(-x1diff) != nonNegative(dx);
        const bool drawsEnd = nonNegative(x2diff) == nonNegative(-dx) || x2diff == 0.0f;
        if (dx < 0.0f) {
            v1 = &b;
            v2 = &a;
            if (drawsStart != drawStart) {
                xOffsetEnd = -x1diff - 0.5f;
                yOffsetEnd = xOffsetEnd * dydx;
            }
            if (drawsEnd != drawEnd) {
                xOffset = -x2diff - 0.5f;
                yOffset = xOffset * dydx;
            }
        } else {
            if (drawsStart != drawStart) {
                xOffset = -x1diff + 0.5f;
                yOffset = xOffset * dydx;
            }
            if (drawsEnd != drawEnd) {
                xOffsetEnd = -x2diff + 0.5f;
                yOffsetEnd = xOffsetEnd * dydx;
            }
        }
        x[0] = snapAway(v1->x + xOffset - 0.5f);
        x[1] = snapAway(v2->x + xOffsetEnd - 0.5f);
        x[2] = x[1];
        x[3] = x[0];
        const int ys = snapAway(v1->y + yOffset - 0.5f);
        const int ye = snapAway(v2->y + yOffsetEnd - 0.5f);
        y[0] = ys - halfWidth;
        y[1] = ye - halfWidth;
        y[2] = ye + halfWidth;
        y[3] = ys + halfWidth;
    } else {
        const float dxdy = dx / dy;
        if (x2diff == -0.5f && dx < 0.0f) {
            x2diff = 0.5f;
        }
        bool drawStart;
        if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) {
            drawStart = true;
        } else if (nonNegative(-y1diff) == nonNegative(dy)) {
            drawStart = false;
        } else if (nonNegative(x1diff) != nonNegative(-dx)) {
            drawStart = true;
        } else {
            const float cross = fractionOf(a.x) + y1diff * dxdy;
            drawStart = cross < 1.0f && cross > 0.0f;
        }
        bool drawEnd;
        if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) {
            drawEnd = false;
        } else if (nonNegative(-y2diff) != nonNegative(dy)) {
            drawEnd = false;
        } else if (nonNegative(x2diff) == nonNegative(-dx)) {
            drawEnd = true;
        } else {
            const float cross = fractionOf(b.x) + y2diff * dxdy;
            drawEnd = cross < 1.0f && cross >= 0.0f;
        }
        const bool drawsStart = nonNegative(y1diff) == nonNegative(dy);
        const bool drawsEnd = nonNegative(-y2diff) == nonNegative(dy) || y2diff == 0.0f;
        if (dy > 0.0f) {
            v1 = &b;
            v2 = &a;
            if (drawsStart != drawStart) {
                yOffsetEnd = -y1diff + 0.5f;
                xOffsetEnd = yOffsetEnd * dxdy;
            }
            if (drawsEnd != drawEnd) {
                yOffset = -y2diff + 0.5f;
                xOffset = yOffset * dxdy;
            }
        } else {
            if (drawsStart != drawStart) {
                yOffset = -y1diff - 0.5f;
                xOffset = yOffset * dxdy;
            }
            if (drawsEnd != drawEnd) {
                yOffsetEnd = -y2diff - 0.5f;
                xOffsetEnd = yOffsetEnd * dxdy;
            }
        }
        const int xs = snapAway(v1->x + xOffset - 0.5f);
        const int xe = snapAway(v2->x + xOffsetEnd - 0.5f);
        x[0] = xs - halfWidth;
        x[1] = xe - halfWidth;
        x[2] = xe + halfWidth;
        x[3] = xs + halfWidth;
        y[0] = snapAway(v1->y + yOffset - 0.5f);
        y[1] = snapAway(v2->y + yOffsetEnd - 0.5f);
        y[2] = y[1];
        y[3] = y[0];
    }
    int minX = x[0], maxX = x[0], minY = y[0], maxY = y[0];
    for (int i = 1; i < 4; ++i) {
        if (x[i] < minX) minX = x[i];
        if (x[i] > maxX) maxX = x[i];
        if (y[i] < minY) minY = y[i];
        if (y[i] > maxY) maxY = y[i];
    }
    // At 32768 pixels long or more, either way (2^23 in the fixed point,
    // whose edge steps 256 times that overflow 32 bits), Mesa draws nothing
    // of a line along an axis and fills stretches of its tiles for a slanted
    // one; the line is dropped here, whatever its slope. Only an image
    // 16384 pixels across has a guard band that long, and only a line cut
    // at both of its ends reaches it.
    constexpr int LONGEST = 32768 * FIXED_ONE;
    if (maxX - minX >= LONGEST || maxY - minY >= LONGEST) {
        return;
    }
    const Plane planes[4] = {makePlane(x[0], y[0], x[1], y[1]), makePlane(x[1], y[1], x[2], y[2]),
                             makePlane(x[2], y[2], x[3], y[3]), makePlane(x[3], y[3], x[0], y[0])};
    const int bx0 = (minX + FIXED_ONE - 1) >> FIXED_ORDER;
    const int by0 = (minY + FIXED_ONE) >> FIXED_ORDER;
    const int bx1 = ((maxX + FIXED_ONE - 1) >> FIXED_ORDER) - 1;
    const int by1 = ((maxY + FIXED_ONE) >> FIXED_ORDER) - 1;
    const Region region = drawRegion(c);
    markTiles(c, planes, bx0, by0, bx1, by1, region);
    fillPlanes(c, region, planes, bx0, by0, bx1, by1);
}

// A line between two transformed vertices. One that leaves the view volume
// goes through the clipper, which cuts it at the guard band (twice the
// volume each way) and works out again, in plain float steps, the window
// position of every end outside the volume, even one it does not move. One
// wholly beyond one side of the volume is dropped.
void drawLine(Context& c, const Vertex& a, const Vertex& b) {
    const unsigned outside = a.outside | b.outside;
    if (outside == 0) {
        rasterLine(c, a, b);
        return;
    }
    if ((a.outside & b.outside) != 0) {
        return;
    }
    float t0 = 0.0f;
    float t1 = 0.0f;
    for (int plane = 0; plane < 4; ++plane) {
        if (!(outside & (1u << plane))) {
            continue;
        }
        const float d0 = guardDistance(a, plane);
        const float d1 = guardDistance(b, plane);
        if (std::isnan(d0) || std::isnan(d1) || std::isinf(d0) || std::isinf(d1)) {
            return;
        }
        if (d1 < 0.0f) {
            const float t = d1 / (d1 - d0);
            if (t > t1) t1 = t;
        }
        if (d0 < 0.0f) {
            const float t = d0 / (d0 - d1);
            if (t > t0) t0 = t;
        }
        if (t0 + t1 >= 1.0f) {
            return;
        }
    }
    rasterLine(c, a.outside ? between(c, t0, a, b) : a, b.outside ? between(c, t1, b, a) : b);
}

// An upright rectangle's pixels: centres from its left edge up to but not
// on its right one, and above its top edge down to and on its bottom one
// (y downward).
void rasterRectangle(Context& c, const Vertex (&v)[4]) {
    int minX = snapAway(v[0].x - 0.5f), maxX = minX;
    int minY = snapAway(v[0].y - 0.5f), maxY = minY;
    for (int i = 1; i < 4; ++i) {
        const int xi = snapAway(v[i].x - 0.5f);
        const int yi = snapAway(v[i].y - 0.5f);
        if (xi < minX) minX = xi;
        if (xi > maxX) maxX = xi;
        if (yi < minY) minY = yi;
        if (yi > maxY) maxY = yi;
    }
    if (minX == maxX || minY == maxY) {
        return;
    }
    drawBox(c, (minX + FIXED_ONE - 1) >> FIXED_ORDER, (minY + FIXED_ONE) >> FIXED_ORDER,
            ((maxX + FIXED_ONE - 1) >> FIXED_ORDER) - 1, ((maxY + FIXED_ONE) >> FIXED_ORDER) - 1);
}

bool upright(const Vertex (&v)[4]) {
    return (v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[3].y && v[1].y == v[2].y) ||
           (v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[3].x && v[1].x == v[2].x);
}

// The editor's quads are its selection squares, upright on the screen
// through its transforms; those are rectangles, on the rectangle's own path.
// A slanted quad, which the editor never draws, is left out.
void drawQuad(Context& c, const Vertex (&v)[4]) {
    if (upright(v)) {
        rasterRectangle(c, v);
    }
}

void addVertex(Context& c, float x, float y) {
    if (c.primitive == NO_PRIMITIVE) {
        return;
    }
    const Vertex v = transform(c, x, y);
    ++c.verticesSinceReset;
    switch (c.primitive) {
    case POINTS:
        drawPoint(c, v);
        break;
    case LINES:
        if (c.count % 2 == 1) {
            drawLine(c, c.vertices[0], v);
        } else {
            c.vertices[0] = v;
        }
        break;
    case LINE_STRIP:
        if (c.count > 0) {
            drawLine(c, c.vertices[0], v);
        }
        c.vertices[0] = v;
        break;
    case QUADS: {
        const int i = c.count % 4;
        c.vertices[i] = v;
        if (i == 3) {
            drawQuad(c, c.vertices);
        }
        break;
    }
    default:
        break;
    }
    ++c.count;
}

void placeViewport(Context& c) {
    const float halfWidth = 0.5f * c.viewportBox[2];
    const float halfHeight = 0.5f * c.viewportBox[3];
    c.scaleX = halfWidth;
    c.translateX = halfWidth + c.viewportBox[0];
    // Upside down: the image's rows run from the top.
    c.scaleY = -halfHeight;
    c.translateY = static_cast<float>(c.image.height) - (halfHeight + c.viewportBox[1]);
}

// What makes GL draw its pending vertices and start a fresh vertex format.
void resetVertices(Context& c) {
    c.colourIsConstant = true;
    c.verticesSinceReset = 0;
}

void update(Context& c) {
    multiply(c.mvp, c.projection, c.modelview);
    resetVertices(c);
}

// A constant colour's byte on the fast path: scaled by 255 and truncated.
std::uint8_t toByteTruncated(float c) {
    if (!(c > 0.0f)) {
        return 0;
    }
    if (c >= 1.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(c * 255.0f);
}

// A float colour channel to 8 bits as the fast path does: 1.15 fixed
// point, truncated, then its top eight bits.
std::uint8_t toByteFixed(float c) {
    if (!(c > 0.0f)) {
        return 0;
    }
    if (c >= 1.0f) {
        return 255;
    }
    unsigned fixed = static_cast<unsigned>(c * 32767.0f);
    if (fixed > 32767u) {
        fixed = 32767u;
    }
    return static_cast<std::uint8_t>(fixed >> 7);
}

}  // namespace

void setImage(Context& context, Image image) {
    context.image = image;
    context.changed = Rect{};
    context.sinceClear = Rect{};
    context.imageIsClear = false;
    context.boxCount = 0;
    for (std::uint64_t& word : context.lineTiles) {
        word = 0;
    }
    placeViewport(context);
}

void clearColor(Context& context, float red, float green, float blue, float alpha) {
    context.clear = static_cast<std::uint32_t>(toByte(red)) | static_cast<std::uint32_t>(toByte(green)) << 8 |
                    static_cast<std::uint32_t>(toByte(blue)) << 16 | static_cast<std::uint32_t>(toByte(alpha)) << 24;
}

void clear(Context& context) {
    if (context.image.width <= 0 || context.image.height <= 0) {
        return;
    }
    // The window's visual has no alpha: what is shown is opaque.
    const std::uint32_t colour = context.clear | 0xff000000u;
    Rect box{0, 0, context.image.width - 1, context.image.height - 1};
    if (context.imageIsClear && context.clearedWith == colour) {
        box = context.sinceClear;
    }
    if (box.x0 <= box.x1 && box.y0 <= box.y1) {
        add(context.changed, box.x0, box.y0, box.x1, box.y1);
        paint(context, colour, box.x0, box.y0, box.x1, box.y1);
    }
    context.sinceClear = Rect{};
    context.imageIsClear = true;
    context.clearedWith = colour;
    // What was drawn before is gone; which tiles had lines still counts.
    context.boxCount = 0;
    resetVertices(context);
}

void flush(Context& context) {
    for (int i = 0; i < context.boxCount; ++i) {
        const BoxRecord& box = context.boxes[i];
        for (int ty = box.y0 / TILE_SIZE; ty <= box.y1 / TILE_SIZE; ++ty) {
            for (int tx = box.x0 / TILE_SIZE; tx <= box.x1 / TILE_SIZE; ++tx) {
                if (tileMarked(context, tx, ty)) {
                    continue;
                }
                const int x0 = box.x0 > tx * TILE_SIZE ? box.x0 : tx * TILE_SIZE;
                const int y0 = box.y0 > ty * TILE_SIZE ? box.y0 : ty * TILE_SIZE;
                const int x1 = box.x1 < tx * TILE_SIZE + TILE_SIZE - 1 ? box.x1 : tx * TILE_SIZE + TILE_SIZE - 1;
                const int y1 = box.y1 < ty * TILE_SIZE + TILE_SIZE - 1 ? box.y1 : ty * TILE_SIZE + TILE_SIZE - 1;
                paint(context, box.colour, x0, y0, x1, y1);
                grow(context, x0, y0, x1, y1);
            }
        }
    }
    context.boxCount = 0;
    for (std::uint64_t& word : context.lineTiles) {
        word = 0;
    }
    resetVertices(context);
}

void viewport(Context& context, double x, double y, double width, double height) {
    const float box[4] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height)};
    // GL draws its pending vertices on any change of the box, and on none
    // when the box stays the same.
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        changed = changed || box[i] != context.viewportBox[i];
        context.viewportBox[i] = box[i];
    }
    if (changed) {
        resetVertices(context);
    }
    placeViewport(context);
}

void matrixMode(Context& context, unsigned mode) {
    if ((mode == MODELVIEW || mode == PROJECTION) && mode != context.matrixMode) {
        context.matrixMode = mode;
        resetVertices(context);
    }
}

void loadIdentity(Context& context) {
    identity(current(context));
    update(context);
}

void ortho2D(Context& context, double left, double right, double bottom, double top) {
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    const float b = static_cast<float>(bottom);
    const float t = static_cast<float>(top);
    if (l == r || b == t) {
        return;
    }
    const float nearValue = -1.0f;
    const float farValue = 1.0f;
    float m[16] = {};
    m[0] = 2.0f / (r - l);
    m[12] = -(r + l) / (r - l);
    m[5] = 2.0f / (t - b);
    m[13] = -(t + b) / (t - b);
    m[10] = -2.0f / (farValue - nearValue);
    m[14] = -(farValue + nearValue) / (farValue - nearValue);
    m[15] = 1.0f;
    float* target = current(context);
    multiply(target, target, m);
    update(context);
}

void pointSize(Context& context, float size) {
    if (!(size > 0.0f)) {
        return;  // GL refuses it
    }
    if (size != context.pointSize) {
        context.pointSize = size;
        resetVertices(context);
    }
}

void color3f(Context& context, float red, float green, float blue) {
    context.colour = static_cast<std::uint32_t>(toByte(red)) | static_cast<std::uint32_t>(toByte(green)) << 8 |
                     static_cast<std::uint32_t>(toByte(blue)) << 16 | 0xff000000u;
    if (context.verticesSinceReset > 0) {
        context.colourIsConstant = false;
    }
    context.constantColour = static_cast<std::uint32_t>(toByteTruncated(red)) |
                             static_cast<std::uint32_t>(toByteTruncated(green)) << 8 |
                             static_cast<std::uint32_t>(toByteTruncated(blue)) << 16 | 0xff000000u;
    context.boxColour = static_cast<std::uint32_t>(toByteFixed(red)) |
                        static_cast<std::uint32_t>(toByteFixed(green)) << 8 |
                        static_cast<std::uint32_t>(toByteFixed(blue)) << 16 | 0xff000000u;
}

void begin(Context& context, unsigned mode) {
    if (context.primitive != NO_PRIMITIVE) {
        return;
    }
    if (mode == POINTS || mode == LINES || mode == LINE_STRIP || mode == QUADS) {
        context.primitive = mode;
        context.count = 0;
    }
}

void end(Context& context) {
    context.primitive = NO_PRIMITIVE;
    context.count = 0;
}

void vertex2i(Context& context, int x, int y) {
    addVertex(context, static_cast<float>(x), static_cast<float>(y));
}

void vertex2d(Context& context, double x, double y) {
    addVertex(context, static_cast<float>(x), static_cast<float>(y));
}

Rect takeChanged(Context& context) {
    const Rect r = context.changed;
    context.changed = Rect{};
    return r;
}

bool onlyCleared(const Context& context, std::uint32_t& colour) {
    if (!context.imageIsClear || context.sinceClear.x0 <= context.sinceClear.x1) {
        return false;
    }
    colour = context.clearedWith;
    return true;
}

}  // namespace raster
