// The page's rasterizer (web/gl/raster.cpp) against Mesa: the same calls drawn
// through the real GL into the editor's real window and through the
// rasterizer into a buffer, every pixel compared. Random scenes (seeded; the
// seed is printed, and HERMITE_RASTER_SEED replays one) of the primitives the
// editor draws, at the desktop scales the editor supports, and real editor
// frames through the editor's own display().
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    enum Kind { CLEAR, COLOUR, BEGIN, VERTEX_I, VERTEX_D, END } kind;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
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
        }
    }
}

// The rasterizer's image, set up with exactly the calls of the editor's
// initGL and reshape at this size and scale, and its point size.
struct RasterFrame {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    raster::Context context;

    RasterFrame(int w, int h, double scale) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {
        raster::setImage(context, {pixels.data(), w, h});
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

::testing::AssertionResult samePixels(const PixelImage& mesa, const RasterFrame& ours) {
    if (mesa.width() != ours.width || mesa.height() != ours.height) {
        return ::testing::AssertionFailure() << "sizes differ: Mesa " << mesa.width() << "x" << mesa.height()
                                             << ", raster " << ours.width << "x" << ours.height;
    }
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < ours.height; ++y) {
        for (int x = 0; x < ours.width; ++x) {
            const std::uint8_t* p = &ours.pixels[(static_cast<std::size_t>(y) * ours.width + x) * 4];
            const Rgb m = mesa.at(x, y);
            if (m.r != p[0] || m.g != p[1] || m.b != p[2]) {
                if (differing == 0) {
                    first << "first at (" << x << ", " << y << ") from the top-left: Mesa (" << m.r << ", " << m.g
                          << ", " << m.b << "), raster (" << int{p[0]} << ", " << int{p[1]} << ", " << int{p[2]}
                          << ")";
                }
                ++differing;
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    if (const char* dump = std::getenv("HERMITE_RASTER_DUMP")) {
        mesa.save((std::string(dump) + "-mesa.ppm").c_str());
        std::FILE* file = std::fopen((std::string(dump) + "-raster.ppm").c_str(), "wb");
        if (file != nullptr) {
            std::fprintf(file, "P6\n%d %d\n255\n", ours.width, ours.height);
            for (std::size_t i = 0; i < ours.pixels.size(); i += 4) {
                std::fwrite(&ours.pixels[i], 1, 3, file);
            }
            std::fclose(file);
        }
    }
    return ::testing::AssertionFailure() << differing << " pixels differ; " << first.str();
}

::testing::AssertionResult drawBoth(int w, int h, double scale, const Calls& calls) {
    shapeWindow(w, h, scale);
    playGl(calls);
    glutSwapBuffers();
    const PixelImage mesa = captureFrame();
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
                    std::fprintf(file, "%d %.17g %.17g %.17g\n", static_cast<int>(call.kind), call.a, call.b, call.c);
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
    };
    for (const HardCase& c : cases) {
        EXPECT_TRUE(drawBoth(c.width, c.height, c.scale, c.calls)) << c.what;
    }
}

// The editor's own frame through the editor's display(), against the same
// calls made on the rasterizer as the page's GL layer makes them.
void rasterEditorFrame(raster::Context& context, double scale) {
    raster::clear(context);
    raster::clearColor(context, 1.0f, 1.0f, 1.0f, 1.0f);
    raster::pointSize(context, 10.0f * static_cast<float>(scale));
    for (int i = 0; i < editor.pointCount; ++i) {
        const int x = static_cast<int>(editor.points[i].x);
        const int y = static_cast<int>(editor.points[i].y);
        if (i == editor.selectedPoint) {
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
    for (int i = 0; i < editor.pointCount; ++i) {
        raster::vertex2d(context, editor.points[i].x, editor.points[i].y);
    }
    raster::end(context);
    if (editor.drawMode == MODE_HERMITE) {
        raster::color3f(context, 0.88f, 0.13f, 0.38f);
        raster::begin(context, raster::LINE_STRIP);
        traceHermite(editor.points, editor.pointCount, [&](double x, double y) { raster::vertex2d(context, x, y); });
        raster::end(context);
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
            const PixelImage mesa = captureFrame();
            rasterEditorFrame(ours.context, scale);
            raster::flush(ours.context);
            ASSERT_TRUE(samePixels(mesa, ours))
                << "seed " << seed << ", scale " << scale << ", round " << round << ", " << count << " points";
        }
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
