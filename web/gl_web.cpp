// The C++ half of the browser's GL layer: immediate-mode calls gathered
// into one fixed table of vertices, handed to WebGL (gl_web.js) a batch at a
// time. Consecutive groups of one primitive are one batch, since with no
// blending or depth test drawing them together gives the same pixels; a
// line strip is its own batch, as strips cannot be joined. A change of
// primitive, a state change, glClear and glFlush draw what is gathered.
#include "gl_web.h"

#include <emscripten.h>

#include <cstdint>
#include <initializer_list>

// What gl_web.js provides.
extern "C" {
void webglClear(float red, float green, float blue, float alpha);
void webglViewport(int x, int y, int width, int height);
void webglTransform(float scaleX, float scaleY, float offsetX, float offsetY);
void webglPointSize(float size);
// Draws `count` vertices of the table from `vertices` as one primitive.
void webglDraw(GLenum mode, const void* vertices, int count);
}

namespace {
// As gl_web.js reads it: position, then colour as normalised bytes.
struct Vertex {
    float x;
    float y;
    std::uint8_t colour[4];
};
static_assert(sizeof(Vertex) == 12, "gl_web.js reads 12-byte vertices");

// A table of its own size, whatever draws through it: a batch that would
// outgrow it is drawn, and a line strip goes on in the next batch from its
// last vertex. 48 KiB: a long curve takes a few batches.
constexpr int VERTEX_CAPACITY = 4096;
Vertex vertices[VERTEX_CAPACITY];
int vertexCount = 0;
GLenum batchMode = GL_POINTS;  // WebGL's primitive of what is gathered
#ifdef HERMITE_WEB_TEST_BUILD
int batchesDrawn = 0;  // since the last glClear: the tests' strip hook reads it
#endif

// The group between glBegin and glEnd.
constexpr GLenum NO_GROUP = 0xFFFF;
GLenum groupMode = NO_GROUP;
Vertex quadCorners[4];
int quadCornerCount = 0;
bool stripHasVertex = false;

std::uint8_t colour[4] = {255, 255, 255, 255};

// A matrix that identities and orthographic projections make: scale and
// offset per axis.
struct Affine {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
};
Affine projection;
Affine modelview;
Affine* currentMatrix = &modelview;
bool transformSent = false;

// The drawing buffer, in device pixels, holds the window from its top-left
// corner at `pixelRatio` device pixels per unit. Its whole-unit size rarely
// fills it exactly; as on a desktop window at such a scale, the fraction of
// a unit left at the right and bottom shows what the drawing has there.
// So WebGL's viewport is always the whole buffer, and the window's viewport
// maps onto it through the transform, where it needs no whole pixels.
int bufferWidth = 1;
int bufferHeight = 1;
int windowHeight = 1;  // in units: viewports count from the window's bottom
double pixelRatio = 1.0;
Affine viewport;  // from the window viewport's coordinates to the buffer's
float pointSize = 1.0f;
float pointSizeSent = -1.0f;
float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};

std::uint8_t toByte(float channel) {
    if (!(channel > 0.0f)) {
        return 0;
    }
    return channel >= 1.0f ? 255 : static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
}

void sendState() {
    if (!transformSent) {
        const Affine& v = viewport;
        const Affine& p = projection;
        const Affine& m = modelview;
        webglTransform(static_cast<float>(v.scaleX * p.scaleX * m.scaleX),
                       static_cast<float>(v.scaleY * p.scaleY * m.scaleY),
                       static_cast<float>(v.scaleX * (p.scaleX * m.offsetX + p.offsetX) + v.offsetX),
                       static_cast<float>(v.scaleY * (p.scaleY * m.offsetY + p.offsetY) + v.offsetY));
        transformSent = true;
    }
    if (pointSize != pointSizeSent) {
        webglPointSize(pointSize);
        pointSizeSent = pointSize;
    }
}

void flush() {
    if (vertexCount == 0) {
        return;
    }
    sendState();
    webglDraw(batchMode, vertices, vertexCount);
    vertexCount = 0;
#ifdef HERMITE_WEB_TEST_BUILD
    ++batchesDrawn;
#endif
}

// Room for `count` more vertices of WebGL primitive `mode`, drawing what is
// gathered first when the primitive changes or the table is full. A strip
// that does not fit goes on in a new batch from its last vertex.
void reserve(GLenum mode, int count) {
    if (mode != batchMode) {
        flush();
        batchMode = mode;
    } else if (vertexCount + count > VERTEX_CAPACITY) {
        const Vertex last = vertices[vertexCount - 1];
        flush();
        if (mode == GL_LINE_STRIP) {
            vertices[vertexCount++] = last;
        }
    }
}

void append(const Vertex& vertex) { vertices[vertexCount++] = vertex; }

void addVertex(float x, float y) {
    Vertex vertex{x, y, {colour[0], colour[1], colour[2], colour[3]}};
    switch (groupMode) {
        case GL_POINTS:
            reserve(GL_POINTS, 1);
            append(vertex);
            break;
        case GL_LINE_STRIP:
            reserve(GL_LINE_STRIP, 1);
            append(vertex);
            stripHasVertex = true;
            break;
        case GL_QUADS:
            quadCorners[quadCornerCount++] = vertex;
            if (quadCornerCount == 4) {
                quadCornerCount = 0;
                reserve(GL_TRIANGLES, 6);
                for (const int corner : {0, 1, 2, 0, 2, 3}) {
                    append(quadCorners[corner]);
                }
            }
            break;
        default:
            break;  // outside glBegin/glEnd, or a primitive the editor never draws
    }
}

void changeMatrix() {
    flush();
    transformSent = false;
}
}  // namespace

void webglSetDrawingBuffer(int width, int height, double ratio, int unitsHigh) {
    flush();
    bufferWidth = width > 0 ? width : 1;
    bufferHeight = height > 0 ? height : 1;
    pixelRatio = ratio > 0.0 ? ratio : 1.0;
    windowHeight = unitsHigh;
    webglViewport(0, 0, bufferWidth, bufferHeight);
    changeMatrix();  // the viewport is mapped anew by the reshape that follows
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    clearColour[0] = red;
    clearColour[1] = green;
    clearColour[2] = blue;
    clearColour[3] = alpha;
}

void glClear(GLbitfield mask) {
    flush();
#ifdef HERMITE_WEB_TEST_BUILD
    batchesDrawn = 0;
#endif
    if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
        webglClear(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    }
}

void glFlush() { flush(); }

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    changeMatrix();
    // Device pixels from the buffer's left and top edges to the viewport's.
    const double left = x * pixelRatio;
    const double top = (windowHeight - y - height) * pixelRatio;
    viewport.scaleX = width * pixelRatio / bufferWidth;
    viewport.scaleY = height * pixelRatio / bufferHeight;
    viewport.offsetX = (2.0 * left + width * pixelRatio) / bufferWidth - 1.0;
    viewport.offsetY = 1.0 - (2.0 * top + height * pixelRatio) / bufferHeight;
}

void glMatrixMode(GLenum mode) { currentMatrix = mode == GL_PROJECTION ? &projection : &modelview; }

void glLoadIdentity() {
    changeMatrix();
    *currentMatrix = Affine{};
}

// The current matrix times the projection, as GLU computes it.
void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    changeMatrix();
    Affine& m = *currentMatrix;
    const double scaleX = 2.0 / (right - left);
    const double scaleY = 2.0 / (top - bottom);
    m.offsetX += m.scaleX * -(right + left) / (right - left);
    m.offsetY += m.scaleY * -(top + bottom) / (top - bottom);
    m.scaleX *= scaleX;
    m.scaleY *= scaleY;
}

void glPointSize(GLfloat size) {
    const auto scaled = static_cast<float>(size * pixelRatio);
    if (scaled != pointSize) {
        flush();
        pointSize = scaled;
    }
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    colour[0] = toByte(red);
    colour[1] = toByte(green);
    colour[2] = toByte(blue);
}

void glBegin(GLenum mode) {
    if (groupMode != NO_GROUP) {
        return;  // GL ignores a glBegin inside a group
    }
    groupMode = mode;
    quadCornerCount = 0;
    stripHasVertex = false;
    // Two strips cannot be one draw: a new strip starts a new batch.
    if (mode == GL_LINE_STRIP) {
        flush();
        batchMode = GL_LINE_STRIP;
    }
}

void glEnd() {
    if (groupMode == GL_LINE_STRIP && stripHasVertex) {
        flush();
    }
    groupMode = NO_GROUP;
}

void glVertex2i(GLint x, GLint y) { addVertex(static_cast<float>(x), static_cast<float>(y)); }

// Desktop GL turns doubles into floats too.
void glVertex2d(GLdouble x, GLdouble y) { addVertex(static_cast<float>(x), static_cast<float>(y)); }

// The table's size, which gl_web.js sizes its one WebGL buffer from, so that
// the two cannot disagree.
extern "C" EMSCRIPTEN_KEEPALIVE int webglVertexCapacity() { return VERTEX_CAPACITY; }

#ifdef HERMITE_WEB_TEST_BUILD
extern "C" EMSCRIPTEN_KEEPALIVE int webTestBatchesDrawn() { return batchesDrawn; }
#endif

// After a lost WebGL context is restored, everything is sent anew.
extern "C" EMSCRIPTEN_KEEPALIVE void webglContextRestored() {
    vertexCount = 0;
    transformSent = false;
    pointSizeSent = -1.0f;
}
