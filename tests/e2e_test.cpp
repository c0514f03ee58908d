// The real executable under X, used as a user uses it: pointer moves and
// button clicks as real X input events, the pop-up menu opened and chosen
// from, and the title and pixels read back from the X server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor_window.h"

namespace {

using std::chrono::milliseconds;

class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        editor_ = std::make_unique<EditorWindow>(x_, std::vector<std::string>{HERMITE_EDITOR_PATH},
                                                 milliseconds(10000));
        ASSERT_TRUE(editor_->started());
        window_ = editor_->window();
        origin_ = editor_->origin();
    }

    void TearDown() override {
        if (!closed_) {
            EXPECT_TRUE(editor_->process().running()) << "the editor died";
        }
        EXPECT_EQ(editor_->process().consoleOutput(), "") << "the editor wrote to its console";
        editor_.reset();
    }

    // Window-local positions, like the title's.
    void moveTo(int x, int y) { editor_->moveTo(x, y); }
    void press(unsigned button, int x, int y) { editor_->press(button, x, y); }
    void release(unsigned button, int x, int y) { editor_->release(button, x, y); }
    void click(unsigned button, int x, int y) { editor_->click(button, x, y); }
    PixelImage settled() { return editor_->settled(); }
    std::pair<int, int> chooseMenuItem(int index, int x, int y) {
        return editor_->chooseMenuItem(index, x, y);
    }

    template <typename Check>
    bool waitForFrame(Check check) {
        return editor_->waitForFrame(check);
    }

    void placeThreePointsInHermiteMode() {
        click(LEFT, 100, 100);
        click(LEFT, 200, 100);
        click(LEFT, 200, 200);
        chooseMenuItem(0, 450, 300);
        ASSERT_TRUE(waitForFrame([](const PixelImage& f) {
            return f.count(CURVE_RED, 149, 86, 151, 89) > 0;
        })) << "the curve passes (150, 87.5)";
    }

    XSession x_;
    std::unique_ptr<EditorWindow> editor_;
    Window window_ = 0;
    WindowGeometry origin_{};
    bool closed_ = false;  // ended by the test on purpose
};

TEST_F(Editor, OpensItsWhiteWindowAtItsPlaceWithTheFirstTitle) {
    // The program asks for its place in its size hints; a window manager
    // then puts its frame there, and the drawing area inside the frame.
    int askedX = 0;
    int askedY = 0;
    ASSERT_TRUE(x_.requestedPosition(window_, askedX, askedY)) << "no position in WM_NORMAL_HINTS";
    EXPECT_EQ(askedX, 100);
    EXPECT_EQ(askedY, 100);
    if (!x_.windowManagerRunning()) {
        EXPECT_EQ(origin_.x, 100);
        EXPECT_EQ(origin_.y, 100);
    }
    EXPECT_EQ(origin_.width, 640);
    EXPECT_EQ(origin_.height, 480);
    EXPECT_EQ(x_.title(window_), FIRST_TITLE);
}

TEST_F(Editor, LeftPressesPlacePointsJoinedByThePolygonAndTitleEveryEvent) {
    const int spots[][2] = {{100, 100}, {300, 100}, {300, 300}};
    for (const auto& s : spots) {
        moveTo(s[0], s[1]);
        // Pointer moves never touch the title.
        press(LEFT, s[0], s[1]);
        ASSERT_TRUE(waitForFrame([&](const PixelImage& f) { return squareAt(f, s[0], s[1]); }))
            << "the press renders its point at once";
        release(LEFT, s[0], s[1]);
        moveTo(s[0] + 40, s[1] + 40);
    }
    const PixelImage f = settled();
    EXPECT_EQ(f.count(POLYGON_GREEN, 200, 95, 200, 105), 1);
    EXPECT_EQ(f.count(POLYGON_GREEN, 295, 200, 305, 200), 1);
    EXPECT_EQ(f.count(SELECTION_GREY), 0) << "a new point is not selected until the pointer moves onto it";
    EXPECT_EQ(f.count(CURVE_RED), 0);
}

TEST_F(Editor, AReleaseElsewhereTitlesItsOwnPositionAndMovesNothing) {
    moveTo(400, 300);
    press(LEFT, 400, 300);
    moveTo(450, 350);
    release(LEFT, 450, 350);
    const PixelImage f = settled();
    EXPECT_TRUE(squareAt(f, 400, 300));
    EXPECT_EQ(f.count(BLACK, 440, 340, 460, 360), 0);
}

TEST_F(Editor, OtherButtonsOnlyRetitleAndNeverPlacePoints) {
    click(LEFT, 320, 240);
    for (unsigned button : {MIDDLE, WHEEL_UP, WHEEL_DOWN}) {
        click(button, 50 + static_cast<int>(button), 60);
        click(button, 500, 400 + static_cast<int>(button));
    }
    const PixelImage f = settled();
    EXPECT_EQ(f.count(BLACK), f.count(BLACK, 315, 235, 324, 244)) << "only the left press placed a point";
}

TEST_F(Editor, HoverHighlightsAndADragMovesThePointWithIt) {
    click(LEFT, 200, 200);
    moveTo(205, 207);
    ASSERT_TRUE(waitForFrame([&](const PixelImage& f) { return greySquareAround(f, 200, 200); }));

    // Leaving the point renders no frame: the grey square stays.
    moveTo(400, 50);
    moveTo(200, 200);
    moveTo(204, 195);
    press(LEFT, 204, 195);
    moveTo(260, 230);
    moveTo(300, 250);
    ASSERT_TRUE(waitForFrame([&](const PixelImage& f) { return squareAt(f, 300, 250); }));
    release(LEFT, 300, 250);
    const PixelImage f = settled();
    EXPECT_EQ(f.count(BLACK, 190, 190, 210, 210), 0) << "the point left its old place";
    EXPECT_EQ(f.count(BLACK), 100) << "a press on a selected point places nothing";

    // A middle-button drag moves it too.
    moveTo(302, 252);
    ASSERT_TRUE(waitForFrame([&](const PixelImage& g) { return greySquareAround(g, 300, 250); }));
    press(MIDDLE, 302, 252);
    moveTo(100, 400);
    ASSERT_TRUE(waitForFrame([&](const PixelImage& g) { return squareAt(g, 100, 400); }));
    release(MIDDLE, 100, 400);
}

TEST_F(Editor, ADragFarOutsideTheWindowKeepsThePointAndBringsItBack) {
    click(LEFT, 320, 240);
    moveTo(322, 242);
    ASSERT_TRUE(waitForFrame([&](const PixelImage& f) { return greySquareAround(f, 320, 240); }));
    press(LEFT, 322, 242);
    moveTo(-90, -80);  // off the window, inside the screen
    moveTo(1000, 700);
    release(LEFT, 1000, 700);
    ASSERT_TRUE(waitForFrame([](const PixelImage& f) { return f.count(BLACK) == 0; }));
    if (x_.windowManagerRunning()) {
        // There the desktop is the window manager's: a press on it goes to
        // the window manager, and so does the drag that follows.
        return;
    }
    // A press out there goes to no window of the editor's, but coming back
    // with the button held is a drag to it, and the selection still names
    // the point: no passive move has happened since.
    x_.press(LEFT);
    moveTo(100, 80);
    ASSERT_TRUE(waitForFrame([&](const PixelImage& f) { return squareAt(f, 100, 80); }));
    release(LEFT, 100, 80);
}

TEST_F(Editor, HermiteFromTheMenuDrawsTheCurveAndFollowsNewPoints) {
    placeThreePointsInHermiteMode();
    moveTo(420, 60);
    click(LEFT, 400, 200);
    ASSERT_TRUE(waitForFrame([](const PixelImage& f) { return f.count(CURVE_RED, 300, 150, 399, 260) > 0; }))
        << "the new point extends the curve at once";
}

TEST_F(Editor, ClearFromTheMenuEmptiesTheWindowAndTheCurveStaysOff) {
    placeThreePointsInHermiteMode();
    chooseMenuItem(1, 450, 300);
    ASSERT_TRUE(waitForFrame(allWhite));

    moveTo(60, 60);
    click(LEFT, 50, 50);
    click(LEFT, 150, 50);
    const PixelImage f = settled();
    EXPECT_TRUE(squareAt(f, 50, 50));
    EXPECT_TRUE(squareAt(f, 150, 50));
    EXPECT_EQ(f.count(CURVE_RED), 0) << "clear also ends Hermite mode";
}

TEST_F(Editor, AfterAClearThePressBeforeThePointerMovesPlacesNothing) {
    click(LEFT, 300, 200);
    moveTo(302, 203);
    ASSERT_TRUE(waitForFrame([&](const PixelImage& f) { return greySquareAround(f, 300, 200); }));
    // Opened on the highlighted point, so no hover test runs before the clear.
    const auto [x, y] = chooseMenuItem(1, 302, 203);
    ASSERT_TRUE(waitForFrame(allWhite));

    // The selection still names the cleared point: a press appends nothing.
    press(LEFT, x, y);
    release(LEFT, x, y);
    EXPECT_EQ(settled().count(BLACK), 0);

    // Once the pointer moves, presses place points again.
    moveTo(100, 400);
    press(LEFT, 100, 400);
    release(LEFT, 100, 400);
    EXPECT_TRUE(squareAt(settled(), 100, 400));
}

TEST_F(Editor, ResizingKeepsPointsAtTheirPixelPositions) {
    click(LEFT, 50, 60);
    click(LEFT, 500, 400);
    x_.resize(window_, 400, 300);
    // The polygon runs off towards the point now outside the window.
    ASSERT_TRUE(waitForFrame([&](const PixelImage& f) {
        return f.width() == 400 && squareAt(f, 50, 60) && f.count(BLACK) == f.count(BLACK, 45, 55, 54, 64) &&
               f.count(POLYGON_GREEN) > 300;
    }));
    x_.resize(window_, 640, 480);
    ASSERT_TRUE(waitForFrame([&](const PixelImage& f) {
        return squareAt(f, 500, 400) && squareAt(f, 50, 60);
    })) << "a point outside the shrunk window reappears";
}

// Closing the window ends the program at once, with status 0 and nothing on
// its console, whether the close comes straight to it or through a window
// manager's close button.
TEST_F(Editor, ClosingTheWindowEndsTheProgramCleanly) {
    click(LEFT, 100, 100);
    closed_ = true;
    x_.sendDeleteWindow(window_);
    EXPECT_EQ(editor_->process().waitForExit(milliseconds(10000)), 0);
}

TEST_F(Editor, TheWindowManagersCloseEndsTheProgramCleanly) {
    if (!x_.windowManagerRunning()) {
        GTEST_SKIP() << "no window manager on this display";
    }
    click(LEFT, 100, 100);
    closed_ = true;
    x_.askWindowManagerToClose(window_);
    EXPECT_EQ(editor_->process().waitForExit(milliseconds(10000)), 0);
}

}  // namespace
