/*
 * Reads icons into ARGB images from two sources, a window's property and a PNG file, so that they
 * can be compared pixel by pixel. The property yields a list from which one square size is picked;
 * the file is decoded by two external commands, one for its size and one for its pixels. Failures
 * come back as an empty list or an image with zero sizes, so callers check those before comparing.
 */
#include "window_icon.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <cstdlib>

std::vector<IconImage> windowIcons(Display* display, Window window) {
    std::vector<IconImage> icons;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, property, 0, 1 << 22, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) != Success ||
        data == nullptr) {
        return icons;
    }
    // Format-32 data comes as longs, whatever their width.
    const long* words = reinterpret_cast<const long*>(data);
    unsigned long at = 0;
    // Each image is a width, a height, then its pixels: a 2x2 icon takes 6 words. With count 6, at
    // is 2 after the sizes and the 4 pixels just fit.
    while (type == XA_CARDINAL && format == 32 && at + 2 <= count) {
        IconImage icon;
        icon.width = static_cast<int>(words[at]);
        icon.height = static_cast<int>(words[at + 1]);
        at += 2;
        // The signs are tested before the casts, which would turn a negative size into a huge one.
        // A bad entry ends the reading, but images already read are kept.
        if (icon.width <= 0 || icon.height <= 0 ||
            static_cast<unsigned long>(icon.width) * static_cast<unsigned long>(icon.height) > count - at) {
            break;
        }
        for (int i = 0; i < icon.width * icon.height; ++i) {
            icon.argb.push_back(static_cast<std::uint32_t>(words[at++]));
        }
        icons.push_back(std::move(icon));
    }
    XFree(data);
    return icons;
}

IconImage iconOfSize(const std::vector<IconImage>& icons, int size) {
    for (const IconImage& icon : icons) {
        if (icon.width == size && icon.height == size) {
            return icon;
        }
    }
    return {};
}

IconImage loadPng(const std::string& path) {
    IconImage image;
    const std::string size = "identify -format '%w %h' '" + path + "' 2>/dev/null";
    FILE* identify = popen(size.c_str(), "r");
    if (identify == nullptr) {
        return image;
    }
    if (std::fscanf(identify, "%d %d", &image.width, &image.height) != 2) {
        image.width = image.height = 0;
    }
    pclose(identify);
    if (image.width <= 0 || image.height <= 0) {
        return {};
    }
    const std::string pixels = "convert '" + path + "' -depth 8 RGBA:- 2>/dev/null";
    FILE* convert = popen(pixels.c_str(), "r");
    if (convert == nullptr) {
        return {};
    }
    unsigned char rgba[4];
    while (std::fread(rgba, 1, 4, convert) == 4) {
        // Bytes arrive as R, G, B, A: 10 20 30 ff becomes 0xff102030.
        image.argb.push_back(static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16 |
                             static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2]);
    }
    pclose(convert);
    // A failed or cut-off conversion shows up here as too few pixels.
    if (image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        return {};
    }
    return image;
}

int differingIconPixels(const IconImage& a, const IconImage& b, int tolerance) {
    if (a.width != b.width || a.height != b.height || a.argb.size() != b.argb.size()) {
        return -1;
    }
    int differing = 0;
    for (size_t i = 0; i < a.argb.size(); ++i) {
        const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xff); };
        const bool opaque = channel(a.argb[i], 24) == 0xff && channel(b.argb[i], 24) == 0xff;
        // Shifts run 24, 16, 8, 0 for an opaque pair, and just 24, the alpha, otherwise.
        for (int shift = 24; shift >= (opaque ? 0 : 24); shift -= 8) {
            if (std::abs(channel(a.argb[i], shift) - channel(b.argb[i], shift)) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}
