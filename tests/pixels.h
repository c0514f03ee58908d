// Pixels of an X window, read back as the user sees them and addressed in
// window pixels from the top-left corner, like pointer positions.
#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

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

class PixelImage {
public:
    static PixelImage grab(Display* display, Window window);
    // The part of the window in the box, which must lie inside it; an empty
    // image where it does not.
    static PixelImage grab(Display* display, Window window, int x, int y, int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Outside the image: (-1, -1, -1), which matches no colour.
    Rgb at(int x, int y) const;
    // Pixels of the given colour in the inclusive box, or in the whole image.
    int count(Rgb colour, int left, int top, int right, int bottom) const;
    int count(Rgb colour) const;
    // Pixels of any other colour in the inclusive box.
    int countOther(Rgb colour, int left, int top, int right, int bottom) const;
    // Pixels whose colour differs at all between the two images, or -1 when
    // their sizes differ: exact, for comparing two renderings of one frame.
    int differingPixels(const PixelImage& other) const;
    // Writes a binary PPM, for looking at a failure or making a screenshot.
    bool save(const char* path) const;
    bool write(std::FILE* file) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> rgb_;  // top row first
};
