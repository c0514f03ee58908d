/*
 * Reads a window's pixels from the X server into packed 8-bit RGB, three bytes a pixel with the
 * top row first, and answers questions about them. Both grabs end in the box version, which
 * converts each pixel through the image's channel masks. A failed or empty read gives a 0 x 0
 * image instead of an error, so callers check the width. The colour counts go through the
 * bounds-checked at() and sameColour(), while differingPixels() compares the stored bytes
 * directly.
 */
#include "pixels.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

// The tolerance is per channel and does not chain: 127 and 129 each match 128, but not each other.
bool sameColour(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

namespace {
// Scales a masked channel to 8 bits, whatever the visual's layout.
unsigned char channel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no set bit for the loop below to stop at.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const unsigned long max = mask >> shift;
    // With mask 0xf800 the shift is 11 and max is 31, so a field of 16 becomes 16 * 255 / 31 =
    // 131, and a full field becomes 255.
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255u / max);
}
}  // namespace

PixelImage PixelImage::grab(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return PixelImage();
    }
    return grab(display, window, 0, 0, attributes.width, attributes.height);
}

PixelImage PixelImage::grab(Display* display, Window window, int x, int y, int width, int height) {
    // Has the server process this connection's earlier requests before the pixels are read.
    XSync(display, False);
    PixelImage image;
    if (width <= 0 || height <= 0) {
        return image;
    }
    XImage* pixels = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (pixels == nullptr) {
        return image;
    }
    image.width_ = width;
    image.height_ = height;
    image.rgb_.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(pixels, column, row);
            unsigned char* out = &image.rgb_[(static_cast<size_t>(row) * width + column) * 3];
            out[0] = channel(pixel, pixels->red_mask);
            out[1] = channel(pixel, pixels->green_mask);
            out[2] = channel(pixel, pixels->blue_mask);
        }
    }
    XDestroyImage(pixels);
    return image;
}

Rgb PixelImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {-1, -1, -1};
    }
    const size_t offset = (static_cast<size_t>(y) * width_ + x) * 3;
    return {rgb_[offset], rgb_[offset + 1], rgb_[offset + 2]};
}

int PixelImage::count(Rgb colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            n += sameColour(at(x, y), colour) ? 1 : 0;
        }
    }
    return n;
}

int PixelImage::count(Rgb colour) const { return count(colour, 0, 0, width_ - 1, height_ - 1); }

int PixelImage::countOther(Rgb colour, int left, int top, int right, int bottom) const {
    return (right - left + 1) * (bottom - top + 1) - count(colour, left, top, right, bottom);
}

int PixelImage::differingPixels(const PixelImage& other) const {
    if (width_ != other.width_ || height_ != other.height_) {
        return -1;
    }
    // Equal sizes mean equally long buffers, so one offset serves both.
    int n = 0;
    for (size_t offset = 0; offset < rgb_.size(); offset += 3) {
        n += (rgb_[offset] != other.rgb_[offset] || rgb_[offset + 1] != other.rgb_[offset + 1] ||
              rgb_[offset + 2] != other.rgb_[offset + 2])
                 ? 1
                 : 0;
    }
    return n;
}

bool PixelImage::save(const char* path) const {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    // The result is kept so that the file is closed even after a failed write.
    const bool written = write(file);
    return std::fclose(file) == 0 && written;
}

bool PixelImage::write(std::FILE* file) const {
    // The flush brings out errors in buffered bytes while the caller still holds the stream open.
    return std::fprintf(file, "P6\n%d %d\n255\n", width_, height_) > 0 &&
           std::fwrite(rgb_.data(), 1, rgb_.size(), file) == rgb_.size() && std::fflush(file) == 0;
}
