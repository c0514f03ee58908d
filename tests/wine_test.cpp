// The Windows build, hermite-editor.exe, run under Wine on the tests' X
// server and driven by real X input like the Linux executable; then the
// same session played against both, which must give identical pixels and
// titles. scripts/windows.sh builds the .exe, makes a Wine prefix and sets
// HERMITE_WINDOWS_EXE and HERMITE_WINE for these tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor_window.h"
#include "window_icon.h"

namespace {

using std::chrono::milliseconds;

// Wine starts its own services with the first program: allow for that.
constexpr milliseconds WINE_START_TIMEOUT(60000);

std::vector<std::string> windowsCommand() {
    const char* exe = std::getenv("HERMITE_WINDOWS_EXE");
    const char* wine = std::getenv("HERMITE_WINE");
    if (exe == nullptr || wine == nullptr) {
        ADD_FAILURE()
            << "HERMITE_WINDOWS_EXE and HERMITE_WINE are not set: run these tests through scripts/windows.sh";
        return {"/nonexistent"};
    }
    return {wine, exe};
}

// freeglut's menu on Windows: its window never takes activation, so the
// press on an item only reaches it as the click that activates it, and the
// item is chosen at the release. The release goes to the menu, not the
// editor, so no title follows.
void chooseOnWindows(XSession& x, EditorWindow& editor, int index, int atX, int atY) {
    const Window menu = editor.pointAtMenuItem(index, atX, atY).menu;
    ASSERT_NE(menu, 0u);
    x.press(LEFT);
    x.release(LEFT);
    ASSERT_TRUE(x.waitUntil([&] { return !x.viewable(menu); })) << "the menu did not close";
}

class WindowsEditor : public ::testing::Test {
protected:
    void SetUp() override {
        editor_ = std::make_unique<EditorWindow>(x_, windowsCommand(), WINE_START_TIMEOUT);
        ASSERT_TRUE(editor_->started());
    }

    void TearDown() override {
        if (!closed_) {
            EXPECT_TRUE(editor_->process().running()) << "the editor died";
        }
        editor_.reset();
    }

    XSession x_;
    std::unique_ptr<EditorWindow> editor_;
    bool closed_ = false;
};

TEST_F(WindowsEditor, OpensA640By480DrawingAreaWithTheFirstTitle) {
    EXPECT_EQ(editor_->origin().width, 640);
    EXPECT_EQ(editor_->origin().height, 480);
    EXPECT_EQ(editor_->title(), FIRST_TITLE);
}

TEST_F(WindowsEditor, PressesPlacePointsAndEveryButtonEventTitlesItsPosition) {
    EditorWindow& e = *editor_;
    e.click(LEFT, 100, 100);
    e.click(LEFT, 300, 100);
    e.moveTo(300, 300);
    e.press(LEFT, 300, 300);
    e.release(LEFT, 300, 300);
    e.click(MIDDLE, 500, 50);
    const PixelImage f = e.settled();
    EXPECT_TRUE(squareAt(f, 100, 100));
    EXPECT_TRUE(squareAt(f, 300, 100));
    EXPECT_TRUE(squareAt(f, 300, 300));
    EXPECT_EQ(f.count(BLACK, 490, 40, 510, 60), 0) << "a middle click places nothing";
    EXPECT_EQ(f.count(POLYGON_GREEN, 200, 95, 200, 105), 1);

    // A drag that ends outside the window: the release still reaches the
    // editor, with its position outside.
    e.moveTo(302, 302);
    ASSERT_TRUE(e.waitForFrame([](const PixelImage& g) { return greySquareAround(g, 300, 300); }));
    e.press(LEFT, 302, 302);
    e.moveTo(500, 400);
    e.moveTo(700, 530);
    e.release(LEFT, 700, 530);
    EXPECT_EQ(e.settled().count(BLACK, 290, 290, 310, 310), 0) << "the point left with the pointer";
}

TEST_F(WindowsEditor, HoverHighlightsAndADragMovesThePoint) {
    EditorWindow& e = *editor_;
    e.click(LEFT, 200, 200);
    e.moveTo(205, 207);
    ASSERT_TRUE(e.waitForFrame([](const PixelImage& f) { return greySquareAround(f, 200, 200); }));
    e.press(LEFT, 205, 207);
    e.moveTo(260, 230);
    e.moveTo(300, 250);
    ASSERT_TRUE(e.waitForFrame([](const PixelImage& f) { return squareAt(f, 300, 250); }));
    e.release(LEFT, 300, 250);
    const PixelImage f = e.settled();
    EXPECT_EQ(f.count(BLACK, 190, 190, 210, 210), 0) << "the point left its old place";
    EXPECT_EQ(f.count(BLACK), 100) << "a press on a highlighted point places nothing";
}

TEST_F(WindowsEditor, HermiteFromTheMenuDrawsTheCurveAndClearEmptiesTheWindow) {
    EditorWindow& e = *editor_;
    e.click(LEFT, 100, 100);
    e.click(LEFT, 200, 100);
    e.click(LEFT, 200, 200);
    chooseOnWindows(x_, e, 0, 450, 300);
    ASSERT_TRUE(e.waitForFrame([](const PixelImage& f) { return f.count(CURVE_RED, 149, 86, 151, 89) > 0; }))
        << "the curve passes (150, 87.5)";
    chooseOnWindows(x_, e, 1, 450, 300);
    ASSERT_TRUE(e.waitForFrame(allWhite));
    e.click(LEFT, 50, 50);
    e.click(LEFT, 150, 50);
    EXPECT_EQ(e.settled().count(CURVE_RED), 0) << "clear also ends Hermite mode";
}

// freeglut gives its window class the .exe's GLUT_ICON, and Wine hands the
// class icon to the desktop as _NET_WM_ICON: it must be ours at 32 px (what
// Windows calls the big icon), not Wine's default.
TEST_F(WindowsEditor, ItsWindowShowsTheProgramsIcon) {
    ASSERT_NE(std::getenv("HERMITE_WINDOWS_EXE"), nullptr);
    const std::string exe = std::getenv("HERMITE_WINDOWS_EXE");
    const IconImage ours = loadPng(exe.substr(0, exe.rfind('/')) + "/windows-data/icon-32.png");
    ASSERT_EQ(ours.width, 32) << "the build's 32 px icon cannot be read";
    const IconImage shown = iconOfSize(windowIcons(x_.display(), editor_->window()), 32);
    ASSERT_EQ(shown.width, 32) << "the window has no 32 px icon";
    // Wine redraws the icon through GDI: a step of rounding is allowed.
    EXPECT_EQ(differingIconPixels(shown, ours, 2), 0);
}

TEST_F(WindowsEditor, ClosingTheWindowEndsTheProgramWithStatusZero) {
    editor_->click(LEFT, 100, 100);
    closed_ = true;
    x_.sendDeleteWindow(editor_->window());
    EXPECT_EQ(editor_->process().waitForExit(milliseconds(20000)), 0);
}

// One step of a session, played the same way against either build; it
// returns once the step's frame is on screen.
struct Step {
    const char* what;
    void (*play)(XSession& x, EditorWindow& e, bool onWindows);
};

void clickAndSettle(EditorWindow& e, unsigned button, int x, int y) {
    e.click(button, x, y);
    e.settled();
}

void waitForGrey(EditorWindow& e, int x, int y) {
    ASSERT_TRUE(e.waitForFrame([&](const PixelImage& f) { return greySquareAround(f, x, y); }));
}

void choose(XSession& x, EditorWindow& e, bool onWindows, int index) {
    if (onWindows) {
        chooseOnWindows(x, e, index, 560, 60);
    } else {
        e.chooseMenuItem(index, 560, 60);
    }
    // The choice's release titled the Linux window only: one more click
    // brings both to the same title.
    e.click(MIDDLE, 610, 20);
    e.settled();
}

const Step SESSION[] = {
    {"left click at (100, 100)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 100, 100); }},
    {"left click at (300, 100)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 300, 100); }},
    {"left click at (300, 300)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 300, 300); }},
    {"left click at (120, 380)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 120, 380); }},
    {"left click at (500, 240)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 500, 240); }},
    {"hover over (300, 300)",
     [](XSession&, EditorWindow& e, bool) {
         e.moveTo(303, 296);
         waitForGrey(e, 300, 300);
     }},
    {"drag it to (400, 220)",
     [](XSession&, EditorWindow& e, bool) {
         e.press(LEFT, 303, 296);
         e.moveTo(350, 250);
         e.moveTo(400, 220);
         ASSERT_TRUE(e.waitForFrame([](const PixelImage& f) { return squareAt(f, 400, 220); }));
         e.release(LEFT, 400, 220);
         e.settled();
     }},
    {"middle click at (50, 450)",
     [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, MIDDLE, 50, 450); }},
    {"Hermite from the menu", [](XSession& x, EditorWindow& e, bool w) { choose(x, e, w, 0); }},
    {"hover over (100, 100)",
     [](XSession&, EditorWindow& e, bool) {
         e.moveTo(98, 104);
         waitForGrey(e, 100, 100);
     }},
    {"drag it out of the window to (-30, 520)",
     [](XSession&, EditorWindow& e, bool) {
         e.press(LEFT, 98, 104);
         e.moveTo(40, 300);
         e.moveTo(-30, 520);
         e.release(LEFT, -30, 520);
         e.settled();
     }},
    {"left click at (560, 400)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 560, 400); }},
    {"Clear from the menu", [](XSession& x, EditorWindow& e, bool w) { choose(x, e, w, 1); }},
    {"left click at (200, 200)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 200, 200); }},
};

struct Snapshot {
    std::string title;
    PixelImage frame;
};

std::vector<Snapshot> play(XSession& x, const std::vector<std::string>& command, milliseconds startTimeout,
                           bool onWindows) {
    std::vector<Snapshot> snapshots;
    EditorWindow e(x, command, startTimeout);
    if (!e.started()) {
        return snapshots;
    }
    for (const Step& step : SESSION) {
        SCOPED_TRACE(step.what);
        step.play(x, e, onWindows);
        if (::testing::Test::HasFatalFailure()) {
            break;
        }
        snapshots.push_back({e.title(), e.grab()});
    }
    return snapshots;
}

// Both builds draw through the same Mesa on the same X server: the same
// session must give the same pixels, exactly, and the same titles.
TEST(LinuxAndWindowsBuilds, PlayTheSameSessionToIdenticalFramesAndTitles) {
    XSession x;
    const std::vector<Snapshot> linux = play(x, {HERMITE_EDITOR_PATH}, milliseconds(10000), false);
    ASSERT_EQ(linux.size(), std::size(SESSION)) << "the Linux build did not finish the session";
    const std::vector<Snapshot> windows = play(x, windowsCommand(), WINE_START_TIMEOUT, true);
    ASSERT_EQ(windows.size(), std::size(SESSION)) << "the Windows build did not finish the session";
    for (size_t i = 0; i < linux.size(); ++i) {
        EXPECT_EQ(windows[i].title, linux[i].title) << "after " << SESSION[i].what;
        const int differing = windows[i].frame.differingPixels(linux[i].frame);
        EXPECT_EQ(differing, 0) << "after " << SESSION[i].what;
        if (differing != 0) {
            const std::string stem = "/tmp/hermite-differential-" + std::to_string(i);
            linux[i].frame.save((stem + "-linux.ppm").c_str());
            windows[i].frame.save((stem + "-windows.ppm").c_str());
            ADD_FAILURE() << "frames saved as " << stem << "-linux.ppm and -windows.ppm";
        }
    }
}

}  // namespace
