// The real editor window inside a test process: created once through the
// same start-up code as the program, driven by calling the real callbacks,
// and read back with glReadPixels.
#pragma once

#include <vector>

// Creates the window on first use and waits until the toolkit has shown it.
void openEditorWindow();

// Runs the toolkit's pending events (expose, reshape, redisplay requests).
void pumpToolkitEvents();

// Resizes the real window and waits for the reshape callback to record it.
void resizeEditorWindow(int width, int height);

struct Rgb {
    int r;
    int g;
    int b;
};

constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb SELECTION_GREY{128, 128, 128};
constexpr Rgb POLYGON_GREEN{26, 128, 77};
constexpr Rgb CURVE_RED{224, 33, 97};

// Channels of 8 bits round a float colour either way: allow one step.
bool sameColour(Rgb a, Rgb b);

// The front buffer as the user sees it, addressed in window pixels from the
// top-left corner like pointer positions.
class FrameImage {
public:
    static FrameImage capture();
    Rgb at(int x, int y) const;
    // Pixels of the given colour in the inclusive box, or in the whole frame.
    int count(Rgb colour, int left, int top, int right, int bottom) const;
    int count(Rgb colour) const;
    // Pixels of any other colour in the inclusive box.
    int countOther(Rgb colour, int left, int top, int right, int bottom) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> rgb_;  // top row first
};
