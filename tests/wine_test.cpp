// The Windows build, hermite-editor.exe, run under Wine on the tests' X
// server and driven by real X input like the Linux executable; then the
// same session played against both, which must give identical pixels and
// titles. scripts/windows.sh builds the .exe, makes a Wine prefix and sets
// HERMITE_WINDOWS_EXE and HERMITE_WINE for these tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "differential_session.h"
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
    // Under Wine on a loaded machine, a move made right after the click
    // sometimes never highlighted the point, nor did a second move (4 runs
    // in 8 under load); once the click's frames are shown, the hover
    // highlights it (24 runs in 24).
    e.settled();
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

// The menu, right after it opens with the pointer still, shows both labels
// on its grey (a lighter one than on X11); at 100 % in freeglut's Windows menu font, 8 x 13 (14 px a row
// with its spacing), as it always was.
TEST_F(WindowsEditor, TheMenuShowsItsLabelsAtOnceInItsOwnFont) {
    const Window menu = editor_->openMenu(450, 300);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(x_.geometry(menu).height, menuHeight(2, 14));
    EXPECT_TRUE(x_.waitUntil([&] { return menuHoldsLabels(x_.grab(menu), 2); }))
        << "the menu's window holds no labels";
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

// Both builds draw through the same Mesa on the same X server: the same
// session must give the same pixels, exactly, and the same titles.
TEST(LinuxAndWindowsBuilds, PlayTheSameSessionToIdenticalFramesAndTitles) {
    XSession x;
    const std::vector<Snapshot> linux = playSession(x, {HERMITE_EDITOR_PATH}, milliseconds(10000), false);
    ASSERT_EQ(linux.size(), sessionLength()) << "the Linux build did not finish the session";
    const std::vector<Snapshot> windows = playSession(x, windowsCommand(), WINE_START_TIMEOUT, true);
    ASSERT_EQ(windows.size(), sessionLength()) << "the Windows build did not finish the session";
    expectIdenticalSessions(linux, windows, "windows");
}

// Windows at 200 %: the prefix's LogPixels, which Wine reports as the
// screen's and the window's DPI, set for the test and put back after it.
class WindowsAt200Percent : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(setLogPixels("192"), 0) << "wine reg add failed"; }
    void TearDown() override { EXPECT_EQ(setLogPixels("96"), 0) << "wine reg add failed"; }

    static int setLogPixels(const std::string& dpi) {
        const std::vector<std::string> wine = windowsCommand();
        const std::string command = "'" + wine[0] + "' reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t " +
                                    "REG_DWORD /d " + dpi + " /f >/dev/null 2>&1";
        return std::system(command.c_str());
    }
};

TEST_F(WindowsAt200Percent, OpensTwiceAsLargeTitlesInLogicalPixelsAndFollowsAChangeOfScale) {
    XSession x;
    EditorWindow e(x, windowsCommand(), WINE_START_TIMEOUT, 2.0);
    ASSERT_TRUE(e.started());
    EXPECT_EQ(e.origin().width, 1280);
    EXPECT_EQ(e.origin().height, 960);
    // 201 device pixels from the corner are logical 100.
    x.moveTo(e.origin().x + 201, e.origin().y + 161);
    e.press(LEFT, 100, 80);
    e.release(LEFT, 100, 80);
    ASSERT_TRUE(e.waitForFrame([&](const PixelImage& f) { return squareAt(f, 200, 160, 2.0); }));
    EXPECT_EQ(e.settled().count(BLACK), 400) << "a point is 20 device pixels a side";

    // The window moves to a monitor at 150 %: Windows suggests a rectangle,
    // which the window must take, and everything follows scale 1.5.
    const char* helper = std::getenv("HERMITE_WINDOWS_DPI_HELPER");
    ASSERT_NE(helper, nullptr) << "HERMITE_WINDOWS_DPI_HELPER is not set: run through scripts/windows.sh";
    const std::vector<std::string> wine = windowsCommand();
    const std::string send = "'" + wine[0] + "' '" + helper + "' '" + e.title() + "' 144 40 30 1040 800";
    ASSERT_EQ(std::system(send.c_str()), 0) << "the window did not take the suggested rectangle";
    ASSERT_TRUE(x.waitUntil([&] {
        e.relocate();
        return e.origin().width < 1280;
    })) << "the drawing area did not shrink";
    const int left = e.origin().x;
    const int top = e.origin().y;
    // Device 301 is logical 200 at 1.5.
    x.moveTo(left + 301, top + 301);
    e.press(MIDDLE, 200, 200);
    e.release(MIDDLE, 200, 200);
    ASSERT_TRUE(e.waitForFrame([&](const PixelImage& f) {
        return f.count(BLACK) == 225 && squareAt(f, 150, 120, 1.5);
    })) << "the point, at logical (100, 80), is 15 device pixels a side at (150, 120)";
    // Its pick box is still 10 logical pixels: 15 device pixels away.
    x.moveTo(left + 164, top + 134);
    ASSERT_TRUE(e.waitForFrame([&](const PixelImage& f) {
        return f.count(SELECTION_GREY) == 900 - 225 && greySquareAround(f, 150, 120, 1.5);
    })) << "the grey square is 30 device pixels a side";
}

// At 200 % the menu takes freeglut's largest font, 24 px Times (29 px a
// row), and choosing from it works at that size.
TEST_F(WindowsAt200Percent, TheMenuShowsItsLabelsAtOnceInTheLargeFont) {
    XSession x;
    EditorWindow e(x, windowsCommand(), WINE_START_TIMEOUT, 2.0);
    ASSERT_TRUE(e.started());
    e.click(LEFT, 100, 100);
    e.click(LEFT, 200, 100);
    e.click(LEFT, 200, 200);
    const Window menu = e.openMenu(450, 300);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(x.geometry(menu).height, menuHeight(2, 29));
    EXPECT_TRUE(x.waitUntil([&] { return menuHoldsLabels(x.grab(menu), 2); })) << "the menu's window holds no labels";
    const WindowGeometry g = x.geometry(menu);
    x.moveTo(g.x + g.width / 2, g.y + g.height / 4);
    x.press(LEFT);
    x.release(LEFT);
    ASSERT_TRUE(x.waitUntil([&] { return !x.viewable(menu); })) << "the menu did not close";
    ASSERT_TRUE(e.waitForFrame([](const PixelImage& f) { return f.count(CURVE_RED, 298, 172, 302, 178) > 0; }))
        << "Hermite, chosen from the menu at this size, draws the curve";
}

TEST_F(WindowsAt200Percent, PlaysTheSessionToTheLinuxBuildsFramesAndTitlesAtScale2) {
    XSession x;
    const std::vector<Snapshot> linux =
        playSession(x, {"/usr/bin/env", "GDK_SCALE=2", HERMITE_EDITOR_PATH}, milliseconds(10000), false, 2.0);
    ASSERT_EQ(linux.size(), sessionLength()) << "the Linux build did not finish the session";
    const std::vector<Snapshot> windows = playSession(x, windowsCommand(), WINE_START_TIMEOUT, true, 2.0);
    ASSERT_EQ(windows.size(), sessionLength()) << "the Windows build did not finish the session";
    const std::vector<int> counts = expectIdenticalSessions(linux, windows, "windows-at-2");
    std::string shown;
    for (const int n : counts) {
        shown += std::to_string(n) + " ";
    }
    RecordProperty("differing", shown);
    std::cout << "differing pixels after each step at scale 2: " << shown << "\n";
}

}  // namespace
