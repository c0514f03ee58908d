// Frames drawn by the real renderer into a real window (Mesa's software
// rasteriser under a virtual X server), read back pixel by pixel.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/window.h"
#include "editor/editor.h"
#include "editor/input.h"
#include "editor/menu.h"
#include "gl_window.h"
#include "render/curve.h"
#include "render/frame.h"

namespace {

::testing::AssertionResult colourIs(const PixelImage& image, int x, int y, Rgb expected) {
    const Rgb got = image.at(x, y);
    if (sameColour(got, expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "at (" << x << ", " << y << ") expected (" << expected.r << ", " << expected.g << ", "
           << expected.b << ") observed (" << got.r << ", " << got.g << ", " << got.b << ")";
}

// The tests share one global editor and one window, so SetUp restores both before each test.
// Without that, the points, mode or size left by one test would show up in the next one's pixel
// counts.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        openEditorWindow();
        resizeEditorWindow(640, 480);
        // The reset comes after the resize, so the width and height that the resize stored in the
        // editor also go back to EditorState's defaults.
        editor = EditorState{};
    }

    // A failed ASSERT here returns from place() only; the calling test carries on with the points
    // added so far.
    static void place(std::initializer_list<ControlPoint> points) {
        for (const ControlPoint& p : points) {
            ASSERT_TRUE(appendPoint(editor, static_cast<int>(p.x), static_cast<int>(p.y)));
        }
    }

    // display() also changes state: a frame in MODE_CLEAR empties the editor and puts the mode
    // back to MODE_NONE, so rendering twice need not give the same image.
    static PixelImage render() {
        display();
        return captureFrame();
    }
};

TEST_F(Frame, WithNoPointsIsPlainWhiteInEveryMode) {
    for (int mode : {MODE_NONE, MODE_HERMITE, MODE_CLEAR}) {
        editor.drawMode = mode;
        const PixelImage image = render();
        EXPECT_EQ(image.count(WHITE), 640 * 480) << "mode " << mode;
    }
    // The loop ends on MODE_CLEAR, so MODE_NONE here shows that the frame itself changed the mode
    // back.
    EXPECT_EQ(editor.drawMode, MODE_NONE);
}

TEST_F(Frame, APointIsABlackTenPixelSquareAndNothingElse) {
    place({{100, 200}});
    const PixelImage image = render();
    // Both bounds are inclusive: a square centred on 100 covers 95 to 104, five pixels before the
    // centre and five from it on, which makes 10 x 10 = 100.
    EXPECT_EQ(image.count(BLACK, 95, 195, 104, 204), 100);
    EXPECT_EQ(image.count(BLACK), 100);
    EXPECT_EQ(image.count(WHITE), 640 * 480 - 100) << "a single point draws no line";
}

TEST_F(Frame, OnlyTheSelectedPointHasAGreySquareBehindIt) {
    place({{300, 200}, {400, 200}});
    editor.selectedPoint = 0;
    const PixelImage image = render();
    // The polygon starts at the point's centre and runs right, so it turns columns 300 to 304 of
    // the black square green. Only the two colours together make 100.
    EXPECT_EQ(image.count(BLACK, 295, 195, 304, 204) + image.count(POLYGON_GREEN, 295, 195, 304, 204), 100)
        << "the point lies on top of its square, the polygon on top of both";
    // The grey square spans columns 290 to 309 and the black one ends at 304, so the line takes
    // columns 305 to 309, five grey pixels.
    EXPECT_EQ(image.count(SELECTION_GREY, 290, 190, 309, 209), 400 - 100 - 5)
        << "20 x 20 grey less the black square and the polygon's pixels crossing it";
    EXPECT_EQ(image.count(SELECTION_GREY), 295);
    EXPECT_EQ(image.count(SELECTION_GREY, 390, 190, 409, 209), 0);
}

TEST_F(Frame, NoGreySquareWithoutASelectionOrWithAStaleOne) {
    place({{300, 200}, {400, 200}});
    // Two points are placed, so 2 is the first index past them; MAX_POINTS - 1 is still inside the
    // table but names an unused entry.
    for (int stale : {-1, 2, 5, MAX_POINTS - 1}) {
        editor.selectedPoint = stale;
        EXPECT_EQ(render().count(SELECTION_GREY), 0) << stale;
    }
}

TEST_F(Frame, ControlPolygonJoinsThePointsInPlacingOrderOverTheSquares) {
    place({{100, 100}, {300, 100}, {300, 300}});
    const PixelImage image = render();
    // The range stays clear of the end squares, which reach 104 and start at 295. One green pixel
    // per column means the line is unbroken and one pixel thick.
    for (int x = 110; x <= 290; ++x) {
        ASSERT_EQ(image.count(POLYGON_GREEN, x, 95, x, 105), 1) << "column " << x;
    }
    for (int y = 110; y <= 290; ++y) {
        ASSERT_EQ(image.count(POLYGON_GREEN, 295, y, 305, y), 1) << "row " << y;
    }
    // A closing edge would run from (300, 300) to (100, 100), straight through the middle of this
    // box.
    EXPECT_EQ(image.count(POLYGON_GREEN, 150, 150, 250, 250), 0) << "no closing edge back to the first point";
    EXPECT_GT(image.count(POLYGON_GREEN, 100, 95, 104, 105), 0) << "the line runs over the black square";
    EXPECT_EQ(image.count(CURVE_RED), 0) << "no curve outside Hermite mode";
}

TEST_F(Frame, HermiteModeDrawsTheCurveThroughTheWorkedSample) {
    place({{100, 100}, {200, 100}, {200, 200}});
    editor.drawMode = MODE_HERMITE;
    const PixelImage image = render();
    // The box leaves a pixel or so around the curve's position, because 87.5 falls between two
    // pixel rows.
    EXPECT_GT(image.count(CURVE_RED, 149, 86, 151, 89), 0) << "near (150, 87.5)";
    EXPECT_GT(image.count(CURVE_RED, 211, 149, 214, 151), 0) << "near (212.5, 150)";
    EXPECT_EQ(image.count(CURVE_RED, 0, 0, 639, 80), 0) << "the curve bulges only to y = 87.5";
    EXPECT_EQ(editor.drawMode, MODE_HERMITE) << "the mode stays in force";
    EXPECT_EQ(editor.pointCount, 3);
}

TEST_F(Frame, AClearFrameShowsOnlyWhiteAndEmptiesTheEditor) {
    place({{100, 100}, {200, 150}, {300, 100}});
    editor.selectedPoint = 1;
    editor.drawMode = MODE_CLEAR;
    const PixelImage image = render();
    EXPECT_EQ(image.count(WHITE), 640 * 480);
    EXPECT_EQ(editor.pointCount, 0);
    EXPECT_EQ(editor.drawMode, MODE_NONE);
    EXPECT_EQ(editor.selectedPoint, 1) << "the selection is left for the next hover test";
    // This entry held x = 200, so clearing wipes the table as well as the count.
    EXPECT_EQ(editor.points[1].x, 0.0);
}

TEST_F(Frame, PointsKeepTheirPixelPositionAcrossResizes) {
    place({{50, 60}, {500, 400}});
    resizeEditorWindow(400, 300);
    EXPECT_EQ(editor.windowWidth, 400);
    EXPECT_EQ(editor.windowHeight, 300);
    PixelImage image = render();
    // Counting whatever is not white takes in the polygon's green pixels, which replace some of
    // the square's black ones.
    EXPECT_EQ(image.countOther(WHITE, 45, 55, 54, 64), 100);
    EXPECT_EQ(image.count(BLACK), image.count(BLACK, 45, 55, 54, 64))
        << "the far point is outside the shrunk window";

    resizeEditorWindow(640, 480);
    image = render();
    EXPECT_EQ(image.countOther(WHITE, 45, 55, 54, 64), 100);
    EXPECT_EQ(image.countOther(WHITE, 495, 395, 504, 404), 100) << "it reappears when the window grows";
}

TEST_F(Frame, ColoursMatchTheTable) {
    place({{100, 300}, {400, 300}});
    editor.selectedPoint = 1;
    editor.drawMode = MODE_HERMITE;
    PixelImage image = render();
    EXPECT_TRUE(colourIs(image, 5, 5, WHITE));
    // These samples sit near the squares' corners, away from row 300 where the lines run. The
    // second square is black from 395 and grey from 390, so 392 is in its grey rim.
    EXPECT_TRUE(colourIs(image, 96, 296, BLACK));
    EXPECT_TRUE(colourIs(image, 392, 292, SELECTION_GREY));
    EXPECT_GT(image.count(CURVE_RED, 200, 295, 200, 305), 0) << "the curve covers the straight polygon";
    editor.drawMode = MODE_NONE;
    image = render();
    EXPECT_GT(image.count(POLYGON_GREEN, 200, 295, 200, 305), 0);
}

// Feedback mode returns what the pipeline received, before rasterising.
struct FeedbackStream {
    int points = 0;
    int polygons = 0;
    std::vector<GLfloat> lineVertices;  // x, y pairs of every line segment
};

// Runs draw() in feedback mode, where GL writes primitives to the buffer instead of the window,
// then splits the buffer into counts and line segments. The buffer has to be registered before the
// mode is entered.
template <typename Draw>
FeedbackStream captureFeedback(Draw draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written, or a negative number on
    // overflow; the loop below then does not run and the stream stays empty.
    const GLint size = glRenderMode(GL_RENDER);
    EXPECT_GE(size, 0) << "feedback buffer overflowed";
    FeedbackStream stream;
    // Records differ in length, so each branch advances i itself. One wrong step would make
    // coordinates read as tokens from there on.
    for (GLint i = 0; i < size;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POINT_TOKEN) {
            ++stream.points;
            i += 2;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            // Two x, y vertices per segment. Inner vertices of a strip appear twice: a-b-c is
            // stored as a, b, b, c.
            stream.lineVertices.insert(stream.lineVertices.end(), &buffer[i], &buffer[i + 4]);
            i += 4;
        } else if (token == GL_POLYGON_TOKEN) {
            ++stream.polygons;
            // The vertex count comes first, then two values per vertex: a four-cornered polygon
            // skips 1 + 2 * 4 = 9 values.
            i += 1 + 2 * static_cast<GLint>(buffer[i]);
        } else {
            ++i;  // pass-through markers carry one value
        }
    }
    return stream;
}

TEST_F(Frame, TheCurveReachesThePipelineAsOneStripOfItsSamples) {
    place({{100, 100}, {200, 100}, {200, 200}, {50, 400}});
    const int n = editor.pointCount;
    std::vector<ControlPoint> samples;
    // The expected vertices come from traceHermite itself, so this test checks how the samples are
    // sent, not the shape of the curve.
    traceHermite(editor.points, n, [&](double x, double y) { samples.push_back({x, y}); });

    const FeedbackStream stream = captureFeedback(drawHermite);
    const int segments = static_cast<int>(stream.lineVertices.size() / 4);
    // A strip of v vertices gives v - 1 segments. The assertion stops the test before the loop
    // compares a stream of the wrong length.
    ASSERT_EQ(segments, curveVertexCount(n) - 1);
    for (int k = 0; k < segments; ++k) {
        // Window y grows upward: the projection flipped it.
        const GLfloat* v = &stream.lineVertices[4 * k];
        ASSERT_NEAR(v[0], samples[k].x, 1e-3) << k;
        ASSERT_NEAR(v[1], 480 - samples[k].y, 1e-3) << k;
        ASSERT_NEAR(v[2], samples[k + 1].x, 1e-3) << k;
        ASSERT_NEAR(v[3], 480 - samples[k + 1].y, 1e-3) << k;
    }
    EXPECT_NEAR(stream.lineVertices.back(), 480 - samples.back().y, 1e-3);
    // The second value from the end is the last x; the last control point has x = 50.
    EXPECT_NE(stream.lineVertices[stream.lineVertices.size() - 2], 50.0f)
        << "the last point is never reached";
}

TEST_F(Frame, AWholeFrameSendsEachPartOnce) {
    place({{100, 100}, {200, 100}, {200, 200}});
    editor.selectedPoint = 2;
    editor.drawMode = MODE_HERMITE;
    const FeedbackStream stream = captureFeedback(display);
    EXPECT_EQ(stream.points, 3);
    EXPECT_GE(stream.polygons, 1) << "the selection square";
    // Three points give two polygon edges, and the rest are the curve's segments, so a part drawn
    // twice would raise the sum.
    EXPECT_EQ(static_cast<int>(stream.lineVertices.size() / 4), (3 - 1) + (curveVertexCount(3) - 1));
}

// The callbacks, called as the toolkit would call them.
TEST_F(Frame, ButtonEventsRenderAFrameAtOnce) {
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 320, 240);
    // The frame is captured without calling display() or pumping events, so the square can only
    // come from mouse() itself.
    EXPECT_EQ(captureFrame().count(BLACK, 315, 235, 324, 244), 100);
    EXPECT_EQ(editor.pointCount, 1);
}

TEST_F(Frame, APressWithAFullTableAppendsNothingButStillTitlesAndRenders) {
    for (int i = 0; i < MAX_POINTS; ++i) {
        ASSERT_TRUE(appendPoint(editor, 5 + 6 * i, 300));
    }
    // A copy of the whole state, so the comparison after the press also covers the mode and the
    // selection.
    const EditorState before = editor;
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 320, 100);
    EXPECT_EQ(editor.pointCount, MAX_POINTS);
    EXPECT_EQ(std::memcmp(&editor, &before, sizeof editor), 0) << "nothing written past the table";
    EXPECT_EQ(windowTitle(), "320 100");
    EXPECT_GT(captureFrame().count(BLACK, 0, 295, 639, 304), 0);
    // These are the limits of a signed 16-bit coordinate; the title has to show them unclamped and
    // with their sign.
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, -32768, 32767);
    EXPECT_EQ(windowTitle(), "-32768 32767");
}

TEST_F(Frame, HoverRendersTheHighlightAndLeavingKeepsIt) {
    place({{320, 240}});
    display();
    passiveMotion(325, 245);
    EXPECT_EQ(editor.selectedPoint, 0);
    // 20 x 20 grey less the 10 x 10 black square; a lone point has no polygon to cross it.
    EXPECT_EQ(captureFrame().count(SELECTION_GREY), 300);
    passiveMotion(500, 50);
    EXPECT_EQ(editor.selectedPoint, -1);
    EXPECT_EQ(captureFrame().count(SELECTION_GREY), 300) << "no frame until some other event";
}

TEST_F(Frame, DragAndMenuPostARedisplayThatTheLoopDraws) {
    place({{320, 240}});
    // motion() drags the selected point, so the selection is set by hand in place of a hover.
    editor.selectedPoint = 0;
    display();
    motion(100, 50);
    EXPECT_EQ(editor.points[0].x, 100.0);
    pumpToolkitEvents();
    PixelImage image = captureFrame();
    EXPECT_EQ(image.count(BLACK, 95, 45, 104, 54), 100);
    // The total equals the count at the new place, so nothing is left of the square at (320, 240).
    EXPECT_EQ(image.count(BLACK), 100);

    menuSelect(MODE_CLEAR);
    EXPECT_EQ(editor.pointCount, 1) << "the menu only sets the mode";
    // The points go only when the posted frame is drawn, because display() does the clearing.
    pumpToolkitEvents();
    EXPECT_EQ(editor.pointCount, 0);
    EXPECT_EQ(captureFrame().count(WHITE), 640 * 480);
}

}  // namespace
