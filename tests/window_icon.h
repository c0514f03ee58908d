// The icons a window shows the desktop (_NET_WM_ICON), and the icon files
// they were made from, as plain ARGB images that tests can compare.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, top row first
};

// Every image in the window's _NET_WM_ICON, in the order they are stored;
// none when it has no such property or a malformed one.
std::vector<IconImage> windowIcons(Display* display, Window window);

// The image of that size among them, or an empty one.
IconImage iconOfSize(const std::vector<IconImage>& icons, int size);

// A PNG file decoded by ImageMagick; empty when it cannot be read.
IconImage loadPng(const std::string& path);

// Pixels that differ by more than `tolerance` in any channel, or -1 when the
// sizes differ. Colour is compared only where both pixels are opaque: the
// colour of a nearly transparent pixel is rounding noise.
int differingIconPixels(const IconImage& a, const IconImage& b, int tolerance);
