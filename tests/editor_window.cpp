// GoogleTest first: Xlib's macros (None, Bool, Status) break its headers.
// clang-format off
#include <gtest/gtest.h>

#include "editor_window.h"
// clang-format on

#include <cmath>
#include <cstdlib>

using std::chrono::milliseconds;

std::string titleFor(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

std::string requiredEnvironment(const char* name, const char* script) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        ADD_FAILURE() << name << " is not set: run these tests through " << script;
        return "/nonexistent";
    }
    return value;
}

EditorWindow::EditorWindow(XSession& x, std::vector<std::string> command, milliseconds startTimeout, double scale)
    : x_(x), scale_(scale) {
    // Park the pointer off the window so that the start sees no hover.
    x_.moveTo(5, 5);
    process_ = std::make_unique<EditorProcess>(command);
    const Window window = x_.waitForWindow(FIRST_TITLE, startTimeout, true);
    if (window == 0) {
        // What it printed says why, as under Wine, whose start can fail.
        ADD_FAILURE() << "no editor window appeared; its console said: \"" << process_->consoleOutput() << "\"";
        return;
    }
    window_ = window;
    origin_ = x_.geometry(window_);
    if (!waitForFrame(allWhite)) {
        ADD_FAILURE() << "the first frame is not all white";
        window_ = 0;
    }
}

EditorWindow::~EditorWindow() {
    process_.reset();
    // The next test must not find this window by its title.
    if (window_ != 0) {
        EXPECT_TRUE(x_.waitForWindowGone(window_));
    }
}

int EditorWindow::device(int units) const { return static_cast<int>(std::ceil(units * scale_)); }

void EditorWindow::moveTo(int x, int y) { x_.moveTo(origin_.x + device(x), origin_.y + device(y)); }

void EditorWindow::press(unsigned button, int x, int y) {
    x_.press(button);
    ASSERT_TRUE(x_.waitForTitle(window_, titleFor(x, y)))
        << "press at " << titleFor(x, y) << ", title " << x_.title(window_);
}

void EditorWindow::release(unsigned button, int x, int y) {
    x_.release(button);
    ASSERT_TRUE(x_.waitForTitle(window_, titleFor(x, y)))
        << "release at " << titleFor(x, y) << ", title " << x_.title(window_);
}

void EditorWindow::click(unsigned button, int x, int y) {
    moveTo(x, y);
    press(button, x, y);
    release(button, x, y);
}

PixelImage EditorWindow::settled() {
    // A click sets its title before it draws its frame, so its own title
    // does not say that frame is shown (a slow, emulated build may still be
    // drawing it); a second click's title does. Middle clicks change
    // nothing, so every frame from the first one on is the same picture.
    const int first = x_.title(window_) == "630 470" ? 460 : 470;
    click(MIDDLE, 630, first);
    click(MIDDLE, 630, first == 470 ? 460 : 470);
    return x_.grab(window_);
}

Window EditorWindow::openMenu(int x, int y) {
    moveTo(x, y);
    x_.press(RIGHT);
    x_.release(RIGHT);
    const Window menu = x_.waitForWindow("freeglut menu", milliseconds(5000), true);
    EXPECT_NE(menu, 0u) << "the menu did not open";
    return menu;
}

EditorWindow::MenuItem EditorWindow::pointAtMenuItem(int index, int x, int y) {
    const Window menu = openMenu(x, y);
    const WindowGeometry g = x_.geometry(menu);
    const MenuItem item{menu, g.x + g.width / 2, g.y + g.height * (2 * index + 1) / 4};
    x_.moveTo(item.x, item.y);
    return item;
}

std::pair<int, int> EditorWindow::chooseMenuItem(int index, int x, int y) {
    const MenuItem item = pointAtMenuItem(index, x, y);
    x_.press(LEFT);
    // The press chooses the item and closes the menu; the release then
    // goes to the editor's window like any other.
    EXPECT_TRUE(x_.waitUntil([&] { return !x_.viewable(item.menu); })) << "the menu did not close";
    x_.release(LEFT);
    const std::pair<int, int> at{static_cast<int>(std::floor((item.x - origin_.x) / scale_)),
                                 static_cast<int>(std::floor((item.y - origin_.y) / scale_))};
    EXPECT_TRUE(x_.waitForTitle(window_, titleFor(at.first, at.second)))
        << "expected " << titleFor(at.first, at.second) << ", title " << x_.title(window_);
    return at;
}

bool squareAt(const PixelImage& f, int x, int y, double scale) {
    const int half = static_cast<int>(5 * scale);
    return f.count(BLACK, x - half, y - half, x + half - 1, y + half - 1) >= 0.9 * (2 * half) * (2 * half);
}

bool greySquareAround(const PixelImage& f, int x, int y, double scale) {
    const int half = static_cast<int>(10 * scale);
    return f.count(SELECTION_GREY, x - half, y - half, x + half - 1, y + half - 1) >= 0.625 * (2 * half) * (2 * half);
}

bool allWhite(const PixelImage& f) { return f.width() > 0 && f.count(WHITE) == f.width() * f.height(); }

bool menuHoldsLabels(const PixelImage& menu, int items) {
    constexpr int border = 2;
    const int rowHeight = (menu.height() - 2 * border) / items;
    if (rowHeight <= 0) {
        return false;
    }
    for (int item = 0; item < items; ++item) {
        const int top = border + item * rowHeight;
        const int bottom = top + rowHeight - 1;
        const int right = menu.width() - border - 1;
        const int area = (right - border + 1) * rowHeight;
        // The row's first pixel, left of its label, is background.
        const Rgb background = menu.at(border, top);
        const int text = menu.count(BLACK, border, top, right, bottom);
        // Letters, though a label leaves most of its row to the background.
        if (sameColour(background, BLACK) || text < 20 ||
            menu.count(background, border, top, right, bottom) < area / 2) {
            return false;
        }
    }
    return true;
}

int menuHeight(int items, int fontHeight) { return items * (fontHeight + 2) + 2 * 2; }
