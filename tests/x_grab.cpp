// Writes what the X server's screen shows in a box, cut to the screen as a
// crop is, to standard output as a binary PPM: the web tests' reads of
// WebKit's and Firefox's windows, in place of ImageMagick's import, which
// takes some 65 ms a read (it reads the whole screen and encodes a PNG)
// against a few here.
//   x_grab X Y WIDTH HEIGHT
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pixels.h"

namespace {
bool number(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}
}  // namespace

int main(int argc, char** argv) {
    long box[4] = {0, 0, 0, 0};
    bool valid = argc == 5;
    for (int i = 0; valid && i < 4; ++i) {
        valid = number(argv[i + 1], box[i]) && box[i] >= (i < 2 ? -32768 : 1) && box[i] <= 32767;
    }
    if (!valid) {
        std::fprintf(stderr, "usage: x_grab X Y WIDTH HEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_grab: cannot open the display\n");
        return 1;
    }
    const Screen* screen = DefaultScreenOfDisplay(display);
    const long left = std::max(box[0], 0L);
    const long top = std::max(box[1], 0L);
    const long right = std::min(box[0] + box[2], static_cast<long>(WidthOfScreen(screen)));
    const long bottom = std::min(box[1] + box[3], static_cast<long>(HeightOfScreen(screen)));
    const PixelImage image =
        PixelImage::grab(display, DefaultRootWindow(display), static_cast<int>(left), static_cast<int>(top),
                         static_cast<int>(right - left), static_cast<int>(bottom - top));
    XCloseDisplay(display);
    if (image.width() == 0) {
        std::fprintf(stderr, "x_grab: the box is off the screen\n");
        return 1;
    }
    if (!image.write(stdout)) {
        std::fprintf(stderr, "x_grab: could not write the image\n");
        return 1;
    }
    return 0;
}
