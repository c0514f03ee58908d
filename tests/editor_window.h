// One running editor and its window, worked as a user works it: pointer and
// buttons at window-local positions, the title that each button event
// writes waited for, frames read back. Shared by the tests that drive the
// Linux executable and the Windows one under Wine.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "x_session.h"

constexpr const char* FIRST_TITLE = "Hermite(24681357,Tovan)";
constexpr unsigned LEFT = 1;
constexpr unsigned MIDDLE = 2;
constexpr unsigned RIGHT = 3;
constexpr unsigned WHEEL_UP = 4;
constexpr unsigned WHEEL_DOWN = 5;

std::string titleFor(int x, int y);

// A setting that the script running the tests passes in the environment;
// a failure naming that script when it is missing.
std::string requiredEnvironment(const char* name, const char* script);

class EditorWindow {
public:
    // Starts the command (the program first, then its arguments) and waits
    // for its first white frame; failures are reported through GoogleTest.
    // `scale`: the desktop's device pixels per logical pixel, which the
    // editor is expected to follow; positions given here and titles are
    // logical, and the pointer goes to the first device pixel of each.
    EditorWindow(XSession& x, std::vector<std::string> command, std::chrono::milliseconds startTimeout,
                 double scale = 1.0);
    // Ends the process and waits for its window to go, so that the next
    // window with the first title is another one.
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    bool started() const { return window_ != 0; }
    Window window() const { return window_; }
    // The drawing area, in root coordinates.
    const WindowGeometry& origin() const { return origin_; }
    // Reads the drawing area's place and size again, after the window moved.
    void relocate() { origin_ = x_.geometry(window_); }
    EditorProcess& process() { return *process_; }
    std::string title() const { return x_.title(window_); }
    PixelImage grab() const { return x_.grab(window_); }

    double scale() const { return scale_; }
    // The device position, from the drawing area's corner, of a logical one.
    int device(int units) const;

    void moveTo(int x, int y);
    // Each waits for the title that the button event writes.
    void press(unsigned button, int x, int y);
    void release(unsigned button, int x, int y);
    void click(unsigned button, int x, int y);

    template <typename Check>
    bool waitForFrame(Check check) {
        return x_.waitUntil([&] { return check(x_.grab(window_)); });
    }

    // The editor handles events, and sends the X requests of their frames,
    // in order: once the title shows a later click, every frame before it is
    // on screen. Two middle clicks, which change nothing but the title: once
    // the second's title shows, the first click's frames are drawn. For
    // checks that nothing was drawn; positive checks wait.
    PixelImage settled();

    // Opens the pop-up with a right click at (x, y) and leaves the pointer
    // there: the menu's window once it is shown, 0 when it did not open.
    Window openMenu(int x, int y);

    // Opens the pop-up with a right click at (x, y) and moves the pointer
    // onto item `index`: the menu's window (0 when it did not open) and the
    // item's position on the screen.
    struct MenuItem {
        Window menu;
        int x;
        int y;
    };
    MenuItem pointAtMenuItem(int index, int x, int y);

    // Opens the pop-up with a right click at (x, y) and chooses item
    // `index`. The toolkit hands that choice's release to the editor, so the
    // title then shows the release position; returns it.
    std::pair<int, int> chooseMenuItem(int index, int x, int y);

private:
    XSession& x_;
    std::unique_ptr<EditorProcess> process_;
    Window window_ = 0;
    WindowGeometry origin_{};
    double scale_ = 1.0;
};

// At device position (x, y) of a frame drawn at `scale`.
bool squareAt(const PixelImage& f, int x, int y, double scale = 1.0);
bool greySquareAround(const PixelImage& f, int x, int y, double scale = 1.0);
bool allWhite(const PixelImage& f);

// Each of freeglut's menu's `items` rows, inside its 2-pixel border, holds
// a label (black text) on a background of one colour, not black, that
// fills most of it (grey, 178 on X11 and 217 on Windows, where the pointer
// is not on the item).
bool menuHoldsLabels(const PixelImage& menu, int items);
// freeglut's menu box: one row per item, the font's height and 2 pixels
// each, and a 2-pixel border above and below.
int menuHeight(int items, int fontHeight);
