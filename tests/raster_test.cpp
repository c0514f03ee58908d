// The page's rasterizer (web/gl/raster.cpp) against Mesa: the same calls drawn
// through the real GL into the editor's real window and through the
// rasterizer into a buffer, every pixel compared. Random scenes (seeded; the
// seed is printed, and HERMITE_RASTER_SEED replays one) of the primitives the
// editor draws, at the desktop scales the editor supports, real editor
// frames through the editor's own display(), sessions of frames through one
// context as the page plays them, the largest images the page makes with
// vertices far outside them, and hard cases on exact ties.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
// After gtest: Xlib defines names gtest uses.
#include <GL/glx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/window.h"
#include "editor/editor.h"
#include "gl_window.h"
#include "raster.h"
#include "render/curve.h"
#include "render/frame.h"

namespace {

constexpr double SCALES[] = {1.0, 1.25, 1.5, 2.0};

// One call, as the editor makes them, to play through GL and the rasterizer.
struct Call {
    enum Kind { CLEAR, COLOUR, BEGIN, VERTEX_I, VERTEX_D, END, VIEWPORT } kind;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
};

using Calls = std::vector<Call>;

void playGl(const Calls& calls) {
    for (const Call& call : calls) {
        switch (call.kind) {
        case Call::CLEAR:
            glClearColor(static_cast<float>(call.a), static_cast<float>(call.b), static_cast<float>(call.c), 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            break;
        case Call::COLOUR:
            glColor3f(static_cast<float>(call.a), static_cast<float>(call.b), static_cast<float>(call.c));
            break;
        case Call::BEGIN:
            glBegin(static_cast<GLenum>(call.a));
            break;
        case Call::VERTEX_I:
            glVertex2i(static_cast<int>(call.a), static_cast<int>(call.b));
            break;
        case Call::VERTEX_D:
            glVertex2d(call.a, call.b);
            break;
        case Call::END:
            glEnd();
            break;
        case Call::VIEWPORT:
            glViewport(static_cast<int>(call.a), static_cast<int>(call.b), static_cast<int>(call.c),
                       static_cast<int>(call.d));
            break;
        }
    }
}

void playRaster(raster::Context& context, const Calls& calls) {
    for (const Call& call : calls) {
        switch (call.kind) {
        case Call::CLEAR:
            raster::clearColor(context, static_cast<float>(call.a), static_cast<float>(call.b),
                               static_cast<float>(call.c), 1.0f);
            raster::clear(context);
            break;
        case Call::COLOUR:
            raster::color3f(context, static_cast<float>(call.a), static_cast<float>(call.b),
                            static_cast<float>(call.c));
            break;
        case Call::BEGIN:
            raster::begin(context, static_cast<unsigned>(call.a));
            break;
        case Call::VERTEX_I:
            raster::vertex2i(context, static_cast<int>(call.a), static_cast<int>(call.b));
            break;
        case Call::VERTEX_D:
            raster::vertex2d(context, call.a, call.b);
            break;
        case Call::END:
            raster::end(context);
            break;
        case Call::VIEWPORT:
            raster::viewport(context, call.a, call.b, call.c, call.d);
            break;
        }
    }
}

// The rasterizer's image, set up with exactly the calls of the editor's
// initGL and reshape at this size and scale, and its point size.
struct RasterFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    raster::Context context;

    RasterFrame(int w, int h, double scale) { reshape(w, h, scale); }

    // As the page takes a new size: a new buffer when the size changes, then
    // the editor's reshape.
    void reshape(int w, int h, double scale) {
        if (w != width || h != height) {
            width = w;
            height = h;
            pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
            raster::setImage(context, {pixels.data(), w, h});
        }
        raster::clearColor(context, 1.0f, 1.0f, 1.0f, 1.0f);
        raster::viewport(context, 0.0, 0.0, w, h);
        raster::matrixMode(context, raster::PROJECTION);
        raster::loadIdentity(context);
        raster::ortho2D(context, 0.0, w / scale, h / scale, 0.0);
        raster::matrixMode(context, raster::MODELVIEW);
        raster::loadIdentity(context);
        raster::pointSize(context, 10.0f * static_cast<float>(scale));
    }
};

// The editor's window at w x h device pixels and the given scale, through
// the editor's own reshape.
void shapeWindow(int w, int h, double scale) {
    setWindowScale(1.0);
    resizeEditorWindow(w, h);
    setWindowScale(scale);
    reshape(w, h);
    glPointSize(10.0f * static_cast<float>(scale));
}

// Mesa's frame as the rasterizer lays its own out: RGBA bytes, rows from
// the top, every pixel opaque.
struct MesaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The window's pixels once its frame is shown: as the X server shows them,
// while the window lies on the screen (the test display's is 2560 x 1600).
// The server keeps no pixels off its screen, so a larger window is read from
// GL's back buffer, which Mesa's software path copies to the window at a
// swap and keeps as it was. Mesa takes windows up to 16384 pixels each way
// (its largest viewport and texture), the page's own largest side. Into
// `image`, whose memory a session's frames share.
void readMesaFrame(MesaImage& image) {
    image.width = glutGet(GLUT_WINDOW_WIDTH);
    image.height = glutGet(GLUT_WINDOW_HEIGHT);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    Display* display = glXGetCurrentDisplay();
    const int screen = DefaultScreen(display);
    if (glutGet(GLUT_WINDOW_X) + image.width <= DisplayWidth(display, screen) &&
        glutGet(GLUT_WINDOW_Y) + image.height <= DisplayHeight(display, screen)) {
        glFinish();
        XSync(display, False);
        XImage* shown = XGetImage(display, glXGetCurrentDrawable(), 0, 0, static_cast<unsigned>(image.width),
                                  static_cast<unsigned>(image.height), AllPlanes, ZPixmap);
        const bool bgrx = shown != nullptr && shown->bits_per_pixel == 32 && shown->byte_order == LSBFirst &&
                          shown->red_mask == 0xff0000 && shown->green_mask == 0xff00 &&
                          shown->blue_mask == 0xff;
        if (bgrx) {
            for (int y = 0; y < image.height; ++y) {
                const auto* in = reinterpret_cast<const std::uint8_t*>(shown->data) +
                                 static_cast<std::size_t>(y) * shown->bytes_per_line;
                std::uint8_t* out = &image.rgba[static_cast<std::size_t>(y) * image.width * 4];
                for (int x = 0; x < image.width; ++x, in += 4, out += 4) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = 0xff;
                }
            }
        }
        if (shown != nullptr) {
            XDestroyImage(shown);
        }
        if (!bgrx) {  // another visual: the general, slower reading
            const PixelImage general = captureFrame();
            std::uint8_t* out = image.rgba.data();
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x, out += 4) {
                    const Rgb m = general.at(x, y);
                    out[0] = static_cast<std::uint8_t>(m.r);
                    out[1] = static_cast<std::uint8_t>(m.g);
                    out[2] = static_cast<std::uint8_t>(m.b);
                    out[3] = 0xff;
                }
            }
        }
        return;
    }
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows run from the bottom.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* top = &image.rgba[y * row];
        std::uint8_t* bottom = &image.rgba[(image.height - 1 - y) * row];
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
}

MesaImage mesaFrame() {
    MesaImage image;
    readMesaFrame(image);
    return image;
}

void savePpm(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::fwrite(&rgba[i], 1, 3, file);
    }
    std::fclose(file);
}

::testing::AssertionResult samePixels(const MesaImage& mesa, const RasterFrame& ours) {
    if (mesa.width != ours.width || mesa.height != ours.height) {
        return ::testing::AssertionFailure() << "sizes differ: Mesa " << mesa.width << "x" << mesa.height
                                             << ", raster " << ours.width << "x" << ours.height;
    }
    if (mesa.rgba == ours.pixels) {
        return ::testing::AssertionSuccess();
    }
    long differing = 0;
    std::ostringstream first;
    for (int y = 0; y < ours.height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * ours.width * 4;
        const std::uint8_t* p = &ours.pixels[start];
        const std::uint8_t* m = &mesa.rgba[start];
        for (int x = 0; x < ours.width; ++x, p += 4, m += 4) {
            if (m[0] != p[0] || m[1] != p[1] || m[2] != p[2]) {
                if (differing == 0) {
                    first << "first at (" << x << ", " << y << ") from the top-left: Mesa (" << int{m[0]}
                          << ", " << int{m[1]} << ", " << int{m[2]} << "), raster (" << int{p[0]} << ", "
                          << int{p[1]} << ", " << int{p[2]} << ")";
                }
                ++differing;
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    if (const char* dump = std::getenv("HERMITE_RASTER_DUMP")) {
        savePpm(std::string(dump) + "-mesa.ppm", mesa.width, mesa.height, mesa.rgba);
        savePpm(std::string(dump) + "-raster.ppm", ours.width, ours.height, ours.pixels);
    }
    return ::testing::AssertionFailure() << differing << " pixels differ; " << first.str();
}

::testing::AssertionResult drawBoth(int w, int h, double scale, const Calls& calls) {
    shapeWindow(w, h, scale);
    playGl(calls);
    glutSwapBuffers();
    const MesaImage mesa = mesaFrame();
    RasterFrame ours(w, h, scale);
    playRaster(ours.context, calls);
    raster::flush(ours.context);
    ::testing::AssertionResult result = samePixels(mesa, ours);
    if (!result) {
        if (const char* dump = std::getenv("HERMITE_RASTER_DUMP")) {
            std::FILE* file = std::fopen((std::string(dump) + "-calls.txt").c_str(), "w");
            if (file != nullptr) {
                std::fprintf(file, "%d %d %.17g\n", w, h, scale);
                for (const Call& call : calls) {
                    std::fprintf(file, "%d %.17g %.17g %.17g %.17g\n", static_cast<int>(call.kind), call.a,
                                 call.b, call.c, call.d);
                }
                std::fclose(file);
            }
        }
    }
    return result;
}

unsigned seedFromEnvironment() {
    if (const char* text = std::getenv("HERMITE_RASTER_SEED")) {
        return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    }
    return std::random_device{}();
}

// Random scenes of what the editor draws, with the awkward cases made common:
// ends on pixel centres and half-integers, long nearly axis-aligned lines.
class SceneMaker {
public:
    explicit SceneMaker(unsigned seed) : random_(seed) {}

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A coordinate in units across `units`, of one of the kinds that matter.
    double coordinate(double units, double scale) {
        switch (integer(0, 5)) {
        case 0:
            return integer(0, static_cast<int>(units));  // whole units, as the control points
        case 1:
            return (integer(0, static_cast<int>(units * scale)) + 0.5) / scale;  // a device pixel centre
        case 2:
            return integer(0, static_cast<int>(units * scale)) / scale;  // a device pixel edge
        case 3:
            return integer(0, static_cast<int>(units)) + 0.5;  // half units
        default:
            return uniform(0.0, units);
        }
    }

    void colour(Calls& calls) {
        switch (integer(0, 3)) {
        case 0:
            calls.push_back({Call::COLOUR, integer(0, 20) / 20.0, integer(0, 10) / 10.0, integer(0, 4) / 4.0});
            break;
        default:
            calls.push_back({Call::COLOUR, uniform(0, 1), uniform(0, 1), uniform(0, 1)});
            break;
        }
    }

    // The selection's grey, or any colour.
    void boxColour(Calls& calls) {
        if (integer(0, 1) == 0) {
            calls.push_back({Call::COLOUR, 0.5, 0.5, 0.5});
        } else {
            colour(calls);
        }
    }

    // The colours the editor draws with.
    void editorColour(Calls& calls) {
        static constexpr double COLOURS[][3] = {
            {0.5, 0.5, 0.5}, {0.0, 0.0, 0.0}, {0.1, 0.5, 0.3}, {0.88, 0.13, 0.38}, {1.0, 1.0, 1.0}};
        const auto& c = COLOURS[integer(0, 4)];
        calls.push_back({Call::COLOUR, c[0], c[1], c[2]});
    }

    Calls scene(int w, int h, double scale) {
        const double unitsWide = w / scale;
        const double unitsHigh = h / scale;
        Calls calls;
        if (integer(0, 2) == 0) {
            calls.push_back({Call::CLEAR, 1.0, 1.0, 1.0});
        } else {
            calls.push_back({Call::CLEAR, uniform(0, 1), uniform(0, 1), uniform(0, 1)});
        }
        // The selection's squares, 20 x 20 units about whole positions.
        for (int i = integer(0, 3); i > 0; --i) {
            boxColour(calls);
            const int x = integer(-5, static_cast<int>(unitsWide) + 5);
            const int y = integer(-5, static_cast<int>(unitsHigh) + 5);
            calls.push_back({Call::BEGIN, GL_QUADS});
            calls.push_back({Call::VERTEX_I, double(x - PICK_HALF_SIZE), double(y - PICK_HALF_SIZE)});
            calls.push_back({Call::VERTEX_I, double(x - PICK_HALF_SIZE), double(y + PICK_HALF_SIZE)});
            calls.push_back({Call::VERTEX_I, double(x + PICK_HALF_SIZE), double(y + PICK_HALF_SIZE)});
            calls.push_back({Call::VERTEX_I, double(x + PICK_HALF_SIZE), double(y - PICK_HALF_SIZE)});
            calls.push_back({Call::END});
        }
        // Control points: whole positions, some at the very edges, black as
        // the editor's.
        calls.push_back({Call::COLOUR, 0.0, 0.0, 0.0});
        calls.push_back({Call::BEGIN, GL_POINTS});
        for (int i = integer(0, 12); i > 0; --i) {
            calls.push_back({Call::VERTEX_I, double(integer(0, static_cast<int>(unitsWide))),
                             double(integer(0, static_cast<int>(unitsHigh)))});
        }
        calls.push_back({Call::END});
        // Curve-like strips: many short steps with fractional ends.
        for (int s = integer(1, 3); s > 0; --s) {
            colour(calls);
            calls.push_back({Call::BEGIN, GL_LINE_STRIP});
            double x = uniform(0.0, unitsWide);
            double y = uniform(0.0, unitsHigh);
            double heading = uniform(0.0, 6.2832);
            for (int i = integer(2, 300); i > 0; --i) {
                calls.push_back({Call::VERTEX_D, x, y});
                heading += uniform(-0.3, 0.3);
                const double step = uniform(0.05, 3.0);
                x += step * std::cos(heading);
                y += step * std::sin(heading);
                if (x < 0.0 || x > unitsWide || y < 0.0 || y > unitsHigh) {
                    heading += 3.14159;
                    x = std::min(std::max(x, 0.0), unitsWide);
                    y = std::min(std::max(y, 0.0), unitsHigh);
                }
            }
            calls.push_back({Call::END});
        }
        // Long lines: nearly horizontal, vertical, diagonal, or any, with
        // ends of every kind; as strips and as separate lines.
        for (int s = integer(1, 3); s > 0; --s) {
            colour(calls);
            const bool strip = integer(0, 1) == 0;
            calls.push_back({Call::BEGIN, double(strip ? GL_LINE_STRIP : GL_LINES)});
            for (int i = 2 * integer(1, 8); i > 0; --i) {
                const double x = coordinate(unitsWide, scale);
                const double y = coordinate(unitsHigh, scale);
                calls.push_back({Call::VERTEX_D, x, y});
                double x2 = coordinate(unitsWide, scale);
                double y2 = coordinate(unitsHigh, scale);
                switch (integer(0, 4)) {
                case 0:
                    y2 = y + uniform(-2.0, 2.0) * integer(0, 1);
                    break;
                case 1:
                    x2 = x + uniform(-2.0, 2.0) * integer(0, 1);
                    break;
                case 2: {
                    const double d = uniform(-unitsHigh, unitsHigh);
                    x2 = x + d + integer(-1, 1) * uniform(0.0, 1.0);
                    y2 = y + (integer(0, 1) ? d : -d);
                    break;
                }
                default:
                    break;
                }
                calls.push_back({Call::VERTEX_D, x2, y2});
                --i;
            }
            calls.push_back({Call::END});
        }
        return calls;
    }

    // A coordinate far outside: X's 16-bit pointer limits taken as units
    // (which the scale multiplies into device pixels), the rasterizer's hold
    // of far positions (2^21 device pixels) and beyond it.
    double far() {
        static constexpr double FAR[] = {32767.0, 32768.0, 65535.0, 1e5, 2097152.0, 4194304.0, 1e7, 1e9};
        const double value = FAR[integer(0, 7)];
        return integer(0, 1) == 0 ? value : -value;
    }

    // Just beyond an edge of `units`, or far beyond.
    double outside(double units) {
        switch (integer(0, 2)) {
        case 0:
            return -integer(1, 40);
        case 1:
            return units + integer(0, 40);
        default:
            return far();
        }
    }

    // What a point dragged out of the window makes the editor draw: lines
    // from inside to far outside (clipped at the guard band, which reaches
    // past the image by half its size each way), lines across the whole
    // image from far to far, strips through both, and points and squares
    // just beyond the edges and far away.
    //
    // Where Mesa stops: a line cut at both ends of the guard band of a side
    // of 16384 pixels is 32768 pixels long, and Mesa's edge steps overflow
    // 32 bits there: along an axis it draws nothing (as the rasterizer does,
    // which the hard cases hold), slanted it fills stretches of its tiles.
    // Such a line's second end is kept inside the band here.
    void farVertices(Calls& calls, double unitsWide, double unitsHigh, double scale) {
        const auto acrossTheBand = [scale](double a, double b, double units) {
            return units * scale > 16000.0 && std::min(a, b) <= -units / 2 && std::max(a, b) >= 1.5 * units;
        };
        double lastX = 0.0;
        double lastY = 0.0;
        bool hasLast = false;
        const auto vertex = [&](double x, double y) {
            if (hasLast && acrossTheBand(lastX, x, unitsWide)) {
                x = x < 0.0 ? -0.25 * unitsWide : 1.25 * unitsWide;
            }
            if (hasLast && acrossTheBand(lastY, y, unitsHigh)) {
                y = y < 0.0 ? -0.25 * unitsHigh : 1.25 * unitsHigh;
            }
            calls.push_back({Call::VERTEX_D, x, y});
            lastX = x;
            lastY = y;
            hasLast = true;
        };
        for (int s = integer(1, 3); s > 0; --s) {
            colour(calls);
            const bool strip = integer(0, 1) == 0;
            calls.push_back({Call::BEGIN, double(strip ? GL_LINE_STRIP : GL_LINES)});
            hasLast = false;
            for (int i = 2 * integer(1, 4); i > 0; --i) {
                double x = coordinate(unitsWide, scale);
                double y = coordinate(unitsHigh, scale);
                double x2 = coordinate(unitsWide, scale);
                double y2 = coordinate(unitsHigh, scale);
                switch (integer(0, 4)) {
                case 0:
                    x2 = outside(unitsWide);
                    break;
                case 1:
                    y2 = outside(unitsHigh);
                    break;
                case 2:
                    x2 = outside(unitsWide);
                    y2 = outside(unitsHigh);
                    break;
                case 3:
                    x = -std::fabs(far());
                    x2 = std::fabs(far());
                    break;
                default:
                    y = -std::fabs(far());
                    y2 = std::fabs(far());
                    break;
                }
                if (integer(0, 1) == 0) {
                    std::swap(x, x2);
                    std::swap(y, y2);
                }
                if (!strip) {
                    hasLast = false;
                }
                vertex(x, y);
                vertex(x2, y2);
                --i;
            }
            calls.push_back({Call::END});
        }
        for (int i = integer(4, 12); i > 0; --i) {
            const double x =
                integer(0, 1) == 0 ? outside(unitsWide) : integer(0, static_cast<int>(unitsWide));
            const double y =
                integer(0, 1) == 0 ? outside(unitsHigh) : integer(0, static_cast<int>(unitsHigh));
            boxColour(calls);
            calls.push_back({Call::BEGIN, GL_QUADS});
            calls.push_back({Call::VERTEX_I, x - PICK_HALF_SIZE, y - PICK_HALF_SIZE});
            calls.push_back({Call::VERTEX_I, x - PICK_HALF_SIZE, y + PICK_HALF_SIZE});
            calls.push_back({Call::VERTEX_I, x + PICK_HALF_SIZE, y + PICK_HALF_SIZE});
            calls.push_back({Call::VERTEX_I, x + PICK_HALF_SIZE, y - PICK_HALF_SIZE});
            calls.push_back({Call::END});
            calls.push_back({Call::COLOUR, 0.0, 0.0, 0.0});
            calls.push_back({Call::BEGIN, GL_POINTS});
            calls.push_back({Call::VERTEX_I, x, y});
            calls.push_back({Call::END});
        }
    }

private:
    std::mt19937 random_;
};

class RasterAgainstMesa : public ::testing::Test {
protected:
    void SetUp() override {
        openEditorWindow();
        editor = EditorState{};
        // Mesa's first frame after the context starts takes no fast path
        // (its boxes get the float colour everywhere); the editor's steady
        // frames are the ones to match.
        static bool warmed = false;
        if (!warmed) {
            warmed = true;
            shapeWindow(INITIAL_WINDOW_WIDTH, INITIAL_WINDOW_HEIGHT, 1.0);
            const Calls calls = SceneMaker(1).scene(INITIAL_WINDOW_WIDTH, INITIAL_WINDOW_HEIGHT, 1.0);
            playGl(calls);
            glutSwapBuffers();
            captureFrame();
        }
    }
    void TearDown() override {
        setWindowScale(1.0);
        resizeEditorWindow(INITIAL_WINDOW_WIDTH, INITIAL_WINDOW_HEIGHT);
        editor = EditorState{};
    }
};

TEST_F(RasterAgainstMesa, RandomScenesGiveMesasPixelsAtEveryScale) {
    const unsigned seed = seedFromEnvironment();
    std::cout << "raster seed " << seed << " (HERMITE_RASTER_SEED=" << seed << " replays it)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    SceneMaker maker(seed);
    for (double scale : SCALES) {
        for (int round = 0; round < 12; ++round) {
            const int w = maker.integer(160, 520);
            const int h = maker.integer(120, 400);
            const Calls calls = maker.scene(w, h, scale);
            ASSERT_TRUE(drawBoth(w, h, scale, calls))
                << "seed " << seed << ", scale " << scale << ", round " << round << ", " << w << "x" << h;
        }
    }
}

// Cases that random scenes reach only now and then, each found where a rule
// was once wrong.
struct HardCase {
    const char* what;
    int width;
    int height;
    double scale;
    Calls calls;
};

Calls squareThenLines(double left, double top, std::initializer_list<double> ends) {
    Calls calls{{Call::CLEAR, 1.0, 1.0, 1.0}, {Call::COLOUR, 0.277, 0.106, 0.661}, {Call::BEGIN, GL_QUADS}};
    calls.push_back({Call::VERTEX_I, left, top});
    calls.push_back({Call::VERTEX_I, left, top + 20});
    calls.push_back({Call::VERTEX_I, left + 20, top + 20});
    calls.push_back({Call::VERTEX_I, left + 20, top});
    calls.push_back({Call::END});
    calls.push_back({Call::COLOUR, 0.8, 0.57, 0.94});
    calls.push_back({Call::BEGIN, GL_LINES});
    for (auto it = ends.begin(); it != ends.end(); it += 2) {
        calls.push_back({Call::VERTEX_D, *it, *(it + 1)});
    }
    calls.push_back({Call::END});
    return calls;
}

// Where a line's end pixel is decided on a tie, from the pixel's centre: on
// the edge or a corner of its diamond (|dx| + |dy| = 1/2), and on the
// pixel's own edges, at a whole x or y.
constexpr double ON_THE_DIAMOND[][2] = {{0.5, 0.0},   {-0.5, 0.0},   {0.0, 0.5},    {0.0, -0.5},
                                        {0.25, 0.25}, {0.25, -0.25}, {-0.25, 0.25}, {-0.25, -0.25}};
constexpr double ON_THE_PIXEL_EDGE[][2] = {{-0.5, -0.25}, {-0.5, 0.25}, {-0.25, -0.5}, {0.25, -0.5},
                                           {-0.5, -0.5},  {-0.5, 0.4},  {0.4, -0.5},   {-0.5, -0.1}};

// Short lines of the colour, each in its own 16-pixel cell, with both ends
// at one of the eight offsets from their pixels' centres, in the given
// directions. In a window of 2^n pixels at scale 1, where positions are
// exact.
Calls linesEndingOnTies(const double (&offsets)[8][2],
                        std::initializer_list<std::pair<int, int>> directions) {
    Calls calls{{Call::CLEAR, 1.0, 1.0, 1.0}, {Call::COLOUR, 0.8, 0.57, 0.94}, {Call::BEGIN, GL_LINES}};
    int cell = 0;
    for (const auto& direction : directions) {
        for (const auto& offset : offsets) {
            const double x = 16.0 * (cell % 16) + 5.5 + offset[0];
            const double y = 16.0 * (cell / 16) + 5.5 + offset[1];
            calls.push_back({Call::VERTEX_D, x, y});
            calls.push_back({Call::VERTEX_D, x + direction.first, y + direction.second});
            ++cell;
        }
    }
    calls.push_back({Call::END});
    return calls;
}

// A point drawn, then a colour set after that vertex (so GL keeps it in its
// vertices: the fixed-point colour of boxes, where that differs from the
// constant's), then the viewport set through the boxes given, then a point
// with that colour in a tile of its own.
Calls viewportBetweenPoints(std::initializer_list<std::array<int, 4>> boxes) {
    Calls calls{{Call::CLEAR, 1.0, 1.0, 1.0},
                {Call::COLOUR, 0.0, 0.0, 0.0},
                {Call::BEGIN, GL_POINTS},
                {Call::VERTEX_I, 20.0, 20.0},
                {Call::END},
                {Call::COLOUR, 0.9, 0.9, 0.9}};
    for (const auto& box : boxes) {
        calls.push_back({Call::VIEWPORT, double(box[0]), double(box[1]), double(box[2]), double(box[3])});
    }
    calls.push_back({Call::BEGIN, GL_POINTS});
    calls.push_back({Call::VERTEX_I, 100.0, 100.0});
    calls.push_back({Call::END});
    return calls;
}

// Lines to and across far positions in an image `longSide` pixels one way
// and 64 the other (wide, or tall when `tall`), at the scale: their clipped
// ends on the guard band, half the image beyond each end, and points just
// inside, just beyond and far beyond the far edge. The lines across all of
// it are 32768 pixels long once cut, nearly along the axis: Mesa draws
// nothing for them.
Calls farFromTheImage(int longSide, double scale, bool tall) {
    const double units = longSide / scale;
    const double across = 64 / scale;
    Calls calls{{Call::CLEAR, 1.0, 1.0, 1.0}, {Call::COLOUR, 0.8, 0.57, 0.94}, {Call::BEGIN, GL_LINES}};
    const auto at = [&](double along, double side) {
        return tall ? Call{Call::VERTEX_D, side, along} : Call{Call::VERTEX_D, along, side};
    };
    const double lines[][4] = {
        {25.0, 0.15, 2.0 * units, 0.9},           // out past the guard band's end
        {-1.0 * units, 0.95, 0.5 * units, 0.05},  // in from before its start
        {units - 0.25, 0.5, 1e6, 0.75},           // out from the far edge
        {-1e7, 0.2, 1e7, 0.8},                    // across all of it
        {-32768.0, 0.4, 32767.0, 0.6},            // between X's pointer limits
        {0.75 * units, 0.3, 1.25 * units, 0.7},   // out of the far edge, not far
    };
    for (const auto& line : lines) {
        calls.push_back(at(line[0], line[1] * across));
        calls.push_back(at(line[2], line[3] * across));
    }
    calls.push_back({Call::END});
    calls.push_back({Call::COLOUR, 0.0, 0.0, 0.0});
    calls.push_back({Call::BEGIN, GL_POINTS});
    for (double along : {0.3 * units, 0.6 * units, units - 4.0, units + 4.0, units + 10.0, 1.2 * units,
                         32767.0, 2097152.0, 1e9}) {
        const Call vertex = at(std::round(along), std::round(across / 2));
        calls.push_back({Call::VERTEX_I, vertex.a, vertex.b});
    }
    calls.push_back({Call::END});
    return calls;
}

TEST_F(RasterAgainstMesa, HardCasesGiveMesasPixels) {
    const HardCase cases[] = {
        {"a line too short to cover a pixel leaves its tile to the fixed-point colours", 209, 246, 1.0,
         squareThenLines(148, 197, {158.5, 194.5, 158.0, 195.4773295469094})},
        {"a line ending on a whole window row while falling", 256, 256, 1.0,
         squareThenLines(100, 100, {10.3, 20.2, 30.5, 25.0, 40.25, 30.6, 60.75, 35.0, 70.5, 40.0, 90.0, 45.0, 95.2, 50.0,
                                    120.0, 47.0})},
        {"a line leaving the window: its outside end placed again by the clipper", 300, 200, 2.0,
         squareThenLines(20, 60, {1.5, 94.75, -1.0, 94.25, 148.5, 20.25, 151.0, 20.75, 10.25, 0.5, 12.75, -0.5})},
        {"a square half out of the window", 200, 150, 1.25, squareThenLines(150, -10, {0.0, 0.0, 0.0, 0.0})},
        // A tile is the line's when an edge of the line meets the corner of
        // the tile nearest to it exactly: the square in it takes the float
        // colour, though the line draws nothing there.
        {"a diagonal's lower edge through the top-left pixel centre of the square's tile", 256, 256, 1.0,
         squareThenLines(86, 86, {0.0, 128.5, 128.0, 0.5})},
        {"an x-major line's lower edge through the top-left pixel centre of the square's tile", 256, 256, 1.0,
         squareThenLines(86, 86, {0.5, 112.0, 128.5, 16.0})},
        {"a y-major line's edge through the top-left pixel centre of the square's tile", 256, 256, 1.0,
         squareThenLines(86, 86, {48.0, 96.5, 80.0, 32.5})},
        {"a falling diagonal's upper edge through a corner of the square's tile", 256, 256, 1.0,
         squareThenLines(86, 44, {0.0, 0.5, 80.0, 80.5})},
        {"a steep line's edge through a corner of the square's tile", 256, 256, 1.0,
         squareThenLines(44, 86, {0.0, 64.5, 16.0, 0.5})},
        // A line's box of pixels within one tile is sorted into that tile
        // alone; corners 64 pixels apart are in two.
        {"a row from column 0 to 64: the square's tile, right of it, is the line's too", 256, 256, 1.0,
         squareThenLines(90, 30, {0.0, 40.5, 65.0, 40.5})},
        {"a column from row 0 to 64: the square's tile, below it, is the line's too", 256, 256, 1.0,
         squareThenLines(30, 90, {40.5, 0.0, 40.5, 65.0})},
        {"a row from column 191 to 255: the square's tile, the last, is the line's too", 256, 256, 1.0,
         squareThenLines(215, 10, {191.0, 40.5, 256.0, 40.5})},
        {"a row of exactly one tile, columns 0 to 63: the square's tile, right of it, is not the line's", 256,
         256, 1.0, squareThenLines(90, 30, {0.0, 40.5, 64.0, 40.5})},
        {"a column of exactly one tile, rows 64 to 127: the square's tile, below it, is not the line's", 256,
         256, 1.0, squareThenLines(30, 150, {40.5, 64.0, 40.5, 128.0})},
        // The diamond-exit rule's ties: both ends of every line on its
        // diamond's edge or corner, or on its pixel's edge.
        {"x-major lines, horizontal and diagonal too, ending on their diamonds' edges", 256, 256, 1.0,
         linesEndingOnTies(
             ON_THE_DIAMOND,
             {{6, 2}, {6, -2}, {-6, 2}, {-6, -2}, {6, 0}, {-6, 0}, {5, 5}, {5, -5}, {-5, 5}, {-5, -5}})},
        {"y-major lines, vertical too, ending on their diamonds' edges", 256, 256, 1.0,
         linesEndingOnTies(ON_THE_DIAMOND,
                           {{2, 6}, {2, -6}, {-2, 6}, {-2, -6}, {0, 6}, {0, -6}, {1, 7}, {-1, -7}})},
        {"x-major lines, horizontal and diagonal too, ending on a pixel's edge", 256, 256, 1.0,
         linesEndingOnTies(
             ON_THE_PIXEL_EDGE,
             {{6, 2}, {6, -2}, {-6, 2}, {-6, -2}, {6, 0}, {-6, 0}, {5, 5}, {5, -5}, {-5, 5}, {-5, -5}})},
        {"y-major lines, vertical too, ending on a pixel's edge", 256, 256, 1.0,
         linesEndingOnTies(ON_THE_PIXEL_EDGE,
                           {{2, 6}, {2, -6}, {-2, 6}, {-2, -6}, {0, 6}, {0, -6}, {1, 7}, {-1, -7}})},
        // GL draws its pending vertices at a change of the viewport, and the
        // colour becomes the frame's constant again; the same box is no change.
        {"a viewport moved and moved back: the colour is a constant again", 256, 256, 1.0,
         viewportBetweenPoints({{1, 0, 256, 256}, {0, 0, 256, 256}})},
        {"a viewport widened and narrowed again: the colour is a constant again", 256, 256, 1.0,
         viewportBetweenPoints({{0, 0, 257, 256}, {0, 0, 256, 256}})},
        {"a viewport set to the box it has: the colour stays in the vertices", 256, 256, 1.0,
         viewportBetweenPoints({{0, 0, 256, 256}})},
        // Positions far outside the page's widest and tallest images: lines
        // cut at the guard band, 8192 pixels past either end, and points
        // that must stay where they are.
        {"far positions about the widest image, 16384 pixels at scale 2", 16384, 64, 2.0,
         farFromTheImage(16384, 2.0, false)},
        {"far positions about the tallest image, 16384 pixels at scale 1", 64, 16384, 1.0,
         farFromTheImage(16384, 1.0, true)},
    };
    for (const HardCase& c : cases) {
        EXPECT_TRUE(drawBoth(c.width, c.height, c.scale, c.calls)) << c.what;
    }
}

// The editor's own frame through the editor's display(), against the same
// calls made on the rasterizer as the page's GL layer makes them, for the
// state the frame starts from (a pending clear empties the editor's table).
void rasterEditorFrame(raster::Context& context, double scale, const EditorState& state) {
    raster::clear(context);
    raster::clearColor(context, 1.0f, 1.0f, 1.0f, 1.0f);
    raster::pointSize(context, 10.0f * static_cast<float>(scale));
    for (int i = 0; i < state.pointCount; ++i) {
        const int x = static_cast<int>(state.points[i].x);
        const int y = static_cast<int>(state.points[i].y);
        if (i == state.selectedPoint) {
            raster::color3f(context, 0.5f, 0.5f, 0.5f);
            raster::begin(context, raster::QUADS);
            raster::vertex2i(context, x - PICK_HALF_SIZE, y - PICK_HALF_SIZE);
            raster::vertex2i(context, x - PICK_HALF_SIZE, y + PICK_HALF_SIZE);
            raster::vertex2i(context, x + PICK_HALF_SIZE, y + PICK_HALF_SIZE);
            raster::vertex2i(context, x + PICK_HALF_SIZE, y - PICK_HALF_SIZE);
            raster::end(context);
        }
        raster::color3f(context, 0.0f, 0.0f, 0.0f);
        raster::begin(context, raster::POINTS);
        raster::vertex2i(context, x, y);
        raster::end(context);
    }
    raster::color3f(context, 0.1f, 0.5f, 0.3f);
    raster::begin(context, raster::LINE_STRIP);
    for (int i = 0; i < state.pointCount; ++i) {
        raster::vertex2d(context, state.points[i].x, state.points[i].y);
    }
    raster::end(context);
    if (state.drawMode == MODE_HERMITE) {
        raster::color3f(context, 0.88f, 0.13f, 0.38f);
        raster::begin(context, raster::LINE_STRIP);
        traceHermite(state.points, state.pointCount,
                     [&](double x, double y) { raster::vertex2d(context, x, y); });
        raster::end(context);
    } else if (state.drawMode == MODE_CLEAR) {
        raster::clear(context);
    }
}

TEST_F(RasterAgainstMesa, EditorFramesGiveMesasPixelsAtEveryScale) {
    const unsigned seed = seedFromEnvironment();
    std::cout << "raster seed " << seed << " (HERMITE_RASTER_SEED=" << seed << " replays it)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    SceneMaker maker(seed);
    for (double scale : SCALES) {
        const int w = static_cast<int>(INITIAL_WINDOW_WIDTH * scale);
        const int h = static_cast<int>(INITIAL_WINDOW_HEIGHT * scale);
        // One image for the scale's frames, as the page keeps its buffer:
        // later clears fill only what the frame before drew.
        RasterFrame ours(w, h, scale);
        for (int round = 0; round < 3; ++round) {
            shapeWindow(w, h, scale);
            editor.pointCount = 0;
            const int count = round == 2 ? MAX_POINTS : maker.integer(2, 30);
            for (int i = 0; i < count; ++i) {
                appendPoint(editor, maker.integer(0, INITIAL_WINDOW_WIDTH - 1),
                            maker.integer(0, INITIAL_WINDOW_HEIGHT - 1));
            }
            editor.selectedPoint = maker.integer(-1, count - 1);
            editor.drawMode = MODE_HERMITE;
            display();
            const MesaImage mesa = mesaFrame();
            rasterEditorFrame(ours.context, scale, editor);
            raster::flush(ours.context);
            ASSERT_TRUE(samePixels(mesa, ours))
                << "seed " << seed << ", scale " << scale << ", round " << round << ", " << count << " points";
        }
    }
}

// What changes between two frames of an editing session, as a person
// makes the changes.
enum class Edit { PLACE, DRAG, DRAG_OUT, SELECT, CURVE, CLEAR, RESIZE, NOTHING };

const char* editName(Edit edit) {
    switch (edit) {
    case Edit::PLACE:
        return "points placed";
    case Edit::DRAG:
        return "a point dragged";
    case Edit::DRAG_OUT:
        return "a point dragged out of the window";
    case Edit::SELECT:
        return "the selection changed";
    case Edit::CURVE:
        return "the curve asked for";
    case Edit::CLEAR:
        return "Clear";
    case Edit::RESIZE:
        return "the window resized";
    default:
        return "nothing";
    }
}

// Makes the edit on the editor's state. A point dragged out of the window
// goes just past an edge, to X's 16-bit pointer limits (in device pixels,
// so divided by the scale, and as units), or beyond them.
void makeEdit(SceneMaker& maker, Edit edit, double scale) {
    const int unitsWide = static_cast<int>(editor.windowWidth);
    const int unitsHigh = static_cast<int>(editor.windowHeight);
    switch (edit) {
    case Edit::PLACE:
        for (int i = maker.integer(1, 6); i > 0; --i) {
            appendPoint(editor, maker.integer(0, unitsWide - 1), maker.integer(0, unitsHigh - 1));
        }
        break;
    case Edit::DRAG:
    case Edit::DRAG_OUT: {
        if (editor.pointCount == 0) {
            appendPoint(editor, maker.integer(0, unitsWide - 1), maker.integer(0, unitsHigh - 1));
        }
        editor.selectedPoint = maker.integer(0, editor.pointCount - 1);
        int x = maker.integer(0, unitsWide - 1);
        int y = maker.integer(0, unitsHigh - 1);
        if (edit == Edit::DRAG_OUT) {
            const int limits[] = {maker.integer(1, 30), static_cast<int>(32767 / scale), 32767, 32768,
                                  maker.integer(40000, 2000000)};
            const int beyond = limits[maker.integer(0, 4)];
            switch (maker.integer(0, 3)) {
            case 0:
                x = -beyond;
                break;
            case 1:
                x = unitsWide - 1 + beyond;
                break;
            case 2:
                y = -beyond;
                break;
            default:
                y = unitsHigh - 1 + beyond;
                break;
            }
        }
        moveSelectedPoint(editor, x, y);
        break;
    }
    case Edit::SELECT:
        editor.selectedPoint = maker.integer(-1, editor.pointCount - 1);
        break;
    case Edit::CURVE:
        selectMode(editor, MODE_HERMITE);
        break;
    case Edit::CLEAR:
        selectMode(editor, MODE_CLEAR);
        break;
    default:
        break;
    }
}

// Every pixel that differs from the frame before lies in the changed box:
// the page puts only that box on the canvas, over the frame before. A frame
// of only the clear, which the page shows as a fill, holds only its colour.
::testing::AssertionResult changesInside(const std::vector<std::uint8_t>& before, const RasterFrame& ours,
                                         const raster::Rect& changed) {
    long outside = 0;
    std::ostringstream first;
    const auto compare = [&](int y, int x0, int x1) {  // [x0, x1) of row y
        const std::size_t start = (static_cast<std::size_t>(y) * ours.width + x0) * 4;
        if (x0 >= x1 || std::memcmp(&before[start], &ours.pixels[start], (x1 - x0) * 4u) == 0) {
            return;
        }
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * ours.width + x) * 4;
            if (std::memcmp(&before[i], &ours.pixels[i], 4) != 0 && outside++ == 0) {
                first << "first at (" << x << ", " << y << ")";
            }
        }
    };
    for (int y = 0; y < ours.height; ++y) {
        if (y < changed.y0 || y > changed.y1 || changed.x0 > changed.x1) {
            compare(y, 0, ours.width);
        } else {
            compare(y, 0, std::min(changed.x0, ours.width));
            compare(y, std::max(changed.x1 + 1, 0), ours.width);
        }
    }
    if (outside > 0) {
        return ::testing::AssertionFailure()
               << outside << " changed pixels outside the changed box (" << changed.x0 << ", " << changed.y0
               << ")-(" << changed.x1 << ", " << changed.y1 << "); " << first.str();
    }
    std::uint32_t colour = 0;
    if (raster::onlyCleared(ours.context, colour)) {
        for (std::size_t i = 0; i < ours.pixels.size(); i += 4) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, &ours.pixels[i], 4);
            if (pixel != colour) {
                return ::testing::AssertionFailure() << "a frame said to be only the clear has other pixels";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// An editing session of `frames` frames, drawn by Mesa through the editor's
// display() and by the rasterizer through one context the way the page
// drives it: the frame cleared, drawn and flushed, then its changed box
// taken and shown. Its first edits place points with the curve and drag one
// (so what the next clear must wipe has moved); the rest are drawn at random.
::testing::AssertionResult playSession(SceneMaker& maker, int w, int h, double scale, int frames) {
    editor = EditorState{};
    shapeWindow(w, h, scale);
    RasterFrame ours(w, h, scale);
    std::vector<std::uint8_t> shown = ours.pixels;
    MesaImage mesa;
    bool resized = true;  // the page shows the whole of a new buffer
    for (int frame = 0; frame < frames; ++frame) {
        Edit edit = static_cast<Edit>(maker.integer(0, static_cast<int>(Edit::NOTHING)));
        if (frame == 0) {
            edit = Edit::PLACE;
            selectMode(editor, MODE_HERMITE);
        } else if (frame == 1) {
            edit = Edit::DRAG;
        }
        if (edit == Edit::RESIZE) {
            w = maker.integer(static_cast<int>(w * 0.8), static_cast<int>(w * 1.1));
            h = maker.integer(static_cast<int>(h * 0.8), static_cast<int>(h * 1.1));
            shapeWindow(w, h, scale);
            ours.reshape(w, h, scale);
            resized = true;
        }
        makeEdit(maker, edit, scale);
        const EditorState before = editor;
        display();
        readMesaFrame(mesa);
        rasterEditorFrame(ours.context, scale, before);
        raster::flush(ours.context);
        const raster::Rect changed = raster::takeChanged(ours.context);
        ::testing::AssertionResult same = samePixels(mesa, ours);
        if (!same) {
            return same << " at frame " << frame << ", after " << editName(edit) << "; " << w << "x" << h
                        << " at scale " << scale;
        }
        if (!resized) {
            ::testing::AssertionResult inside = changesInside(shown, ours, changed);
            if (!inside) {
                return inside << " at frame " << frame << ", after " << editName(edit);
            }
        }
        shown = ours.pixels;
        resized = false;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(RasterAgainstMesa, SessionsOfFramesGiveMesasPixelsAndChangeOnlyTheChangedBox) {
    const unsigned seed = seedFromEnvironment();
    std::cout << "raster seed " << seed << " (HERMITE_RASTER_SEED=" << seed << " replays it)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    SceneMaker maker(seed);
    for (double scale : SCALES) {
        ASSERT_TRUE(playSession(maker, static_cast<int>(INITIAL_WINDOW_WIDTH * scale),
                                static_cast<int>(INITIAL_WINDOW_HEIGHT * scale), scale, 12))
            << "seed " << seed;
    }
    // A 4K screen's buffer at ratio 2, larger than the test's X screen.
    ASSERT_TRUE(playSession(maker, 3840, 2160, 2.0, 5)) << "seed " << seed;
}

// The page's largest buffer, 16384 pixels wide and 2^25 pixels in all, and
// a 4K screen's at three ratios; each with a random scene and lines and
// points reaching far outside it.
TEST_F(RasterAgainstMesa, LargestImagesWithFarVerticesGiveMesasPixels) {
    const unsigned seed = seedFromEnvironment();
    std::cout << "raster seed " << seed << " (HERMITE_RASTER_SEED=" << seed << " replays it)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    SceneMaker maker(seed);
    struct Size {
        int width;
        int height;
        double scale;
    };
    constexpr Size SIZES[] = {{16384, 2048, 2.0}, {3840, 2160, 1.0}, {3840, 2160, 1.5}, {3840, 2160, 2.0}};
    for (const Size& size : SIZES) {
        Calls calls = maker.scene(size.width, size.height, size.scale);
        maker.farVertices(calls, size.width / size.scale, size.height / size.scale, size.scale);
        ASSERT_TRUE(drawBoth(size.width, size.height, size.scale, calls))
            << "seed " << seed << ", " << size.width << "x" << size.height << " at scale " << size.scale;
    }
}

// No call, however wild, writes outside the image or stops the next frame.
TEST(Raster, WildCallsStayInsideTheImage) {
    constexpr int W = 37;
    constexpr int H = 23;
    constexpr std::size_t GUARD = 4096;
    std::vector<std::uint8_t> memory(GUARD + W * H * 4 + GUARD, 0xA5);
    raster::Context context;
    raster::setImage(context, {memory.data() + GUARD, W, H});
    const double nan = std::nan("");
    const double huge = 1e30;
    raster::vertex2d(context, 1.0, 1.0);  // outside begin/end: nothing
    raster::viewport(context, 0.0, 0.0, W, H);
    raster::matrixMode(context, raster::PROJECTION);
    raster::ortho2D(context, 0.0, W, H, 0.0);
    raster::ortho2D(context, 1.0, 1.0, 0.0, 0.0);  // refused, as GL refuses it
    raster::matrixMode(context, 0x1234);
    raster::pointSize(context, 1e9f);
    raster::color3f(context, static_cast<float>(nan), 2.0f, -1.0f);
    for (unsigned mode : {raster::POINTS, raster::LINES, raster::LINE_STRIP, raster::QUADS, 0x0009u}) {
        raster::begin(context, mode);
        raster::begin(context, raster::POINTS);  // inside begin/end: ignored
        const double values[] = {nan, huge, -huge, 1e7, -1e7, 0.0, W, H, -0.5, 18.5};
        for (double x : values) {
            for (double y : values) {
                raster::vertex2d(context, x, y);
            }
        }
        raster::vertex2i(context, 2147483647, -2147483647);
        raster::end(context);
    }
    raster::viewport(context, -huge, nan, huge, -huge);
    raster::begin(context, raster::LINE_STRIP);
    raster::vertex2d(context, 0.0, 0.0);
    raster::vertex2d(context, 30.0, 20.0);
    raster::end(context);
    raster::flush(context);
    raster::clear(context);
    raster::flush(context);
    for (std::size_t i = 0; i < GUARD; ++i) {
        ASSERT_EQ(memory[i], 0xA5) << "before the image, byte " << i;
        ASSERT_EQ(memory[memory.size() - 1 - i], 0xA5) << "after the image, byte " << i;
    }
    const raster::Rect changed = raster::takeChanged(context);
    EXPECT_GE(changed.x0, 0);
    EXPECT_GE(changed.y0, 0);
    EXPECT_LT(changed.x1, W);
    EXPECT_LT(changed.y1, H);
}

}  // namespace

// A frame of only the clear is told apart, with its colour, so that the page
// shows it as a fill: every pixel must then hold that colour, and a frame
// with anything drawn is never taken for one.
TEST(Raster, OnlyClearedMeansEveryPixelIsTheClearColour) {
    constexpr int W = 40;
    constexpr int H = 30;
    std::vector<std::uint8_t> memory(W * H * 4, 0);
    raster::Context context;
    raster::setImage(context, {memory.data(), W, H});
    std::uint32_t colour = 0;
    EXPECT_FALSE(raster::onlyCleared(context, colour)) << "a new image, not yet cleared";
    raster::viewport(context, 0.0, 0.0, W, H);
    raster::matrixMode(context, raster::PROJECTION);
    raster::ortho2D(context, 0.0, W, H, 0.0);
    raster::clearColor(context, 0.2f, 0.4f, 0.6f, 1.0f);
    const auto everyPixelIs = [&](std::uint32_t rgba) {
        for (int i = 0; i < W * H; ++i) {
            const std::uint32_t pixel = memory[4 * i] | memory[4 * i + 1] << 8 | memory[4 * i + 2] << 16 |
                                        static_cast<std::uint32_t>(memory[4 * i + 3]) << 24;
            if (pixel != rgba) {
                return false;
            }
        }
        return true;
    };
    raster::clear(context);
    raster::flush(context);
    ASSERT_TRUE(raster::onlyCleared(context, colour));
    EXPECT_TRUE(everyPixelIs(colour)) << std::hex << colour;
    EXPECT_EQ(colour >> 24, 0xffu) << "opaque";
    // One point drawn: no longer only the clear, until the next clear.
    raster::color3f(context, 0.0f, 0.0f, 0.0f);
    raster::pointSize(context, 3.0f);
    raster::begin(context, raster::POINTS);
    raster::vertex2i(context, 10, 10);
    raster::end(context);
    raster::flush(context);
    EXPECT_FALSE(raster::onlyCleared(context, colour));
    raster::clear(context);
    raster::flush(context);
    ASSERT_TRUE(raster::onlyCleared(context, colour));
    EXPECT_TRUE(everyPixelIs(colour));
    // A clear in another colour over a drawing fills it all anew.
    raster::begin(context, raster::POINTS);
    raster::vertex2i(context, 20, 20);
    raster::end(context);
    raster::clearColor(context, 1.0f, 1.0f, 1.0f, 1.0f);
    raster::clear(context);
    ASSERT_TRUE(raster::onlyCleared(context, colour));
    EXPECT_EQ(colour, 0xffffffffu);
    EXPECT_TRUE(everyPixelIs(colour));
}
