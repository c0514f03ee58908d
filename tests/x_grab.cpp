// Writes what the X server shows of a window, or of a box of it, to
// standard output as a binary PPM (a box cut to the window): the web tests' screen reads, in place of
// ImageMagick's import, which takes some 65 ms a read (it reads the whole
// root window and encodes a PNG) against a few here.
//   x_grab WINDOW [X Y WIDTH HEIGHT]    WINDOW: root, or an id (decimal or 0x...)
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pixels.h"

namespace {
// A box outside the window is the X server's BadMatch: an empty image, not
// Xlib's exit.
int ignoreError(Display*, XErrorEvent*) { return 0; }

bool number(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 0);
    return end != text && *end == '\0';
}
}  // namespace

int main(int argc, char** argv) {
    long box[4] = {0, 0, 0, 0};
    long id = 0;
    const bool root = argc > 1 && std::string(argv[1]) == "root";
    bool valid = (argc == 2 || argc == 6) && (root || number(argv[1], id));
    for (int i = 2; valid && i < argc; ++i) {
        valid = number(argv[i], box[i - 2]) && box[i - 2] >= (i < 4 ? -32768 : 1) && box[i - 2] <= 32767;
    }
    if (!valid) {
        std::fprintf(stderr, "usage: x_grab root|WINDOW [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_grab: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);
    const Window window = root ? DefaultRootWindow(display) : static_cast<Window>(id);
    // A box is cut to the window, as a crop of it is.
    XWindowAttributes attributes;
    PixelImage image;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        const long left = argc == 6 ? std::max(box[0], 0L) : 0;
        const long top = argc == 6 ? std::max(box[1], 0L) : 0;
        const long right = argc == 6 ? std::min(box[0] + box[2], static_cast<long>(attributes.width)) : attributes.width;
        const long bottom =
            argc == 6 ? std::min(box[1] + box[3], static_cast<long>(attributes.height)) : attributes.height;
        image = PixelImage::grab(display, window, static_cast<int>(left), static_cast<int>(top),
                                 static_cast<int>(right - left), static_cast<int>(bottom - top));
    }
    XCloseDisplay(display);
    if (image.width() == 0) {
        std::fprintf(stderr, "x_grab: no such window or box on the screen\n");
        return 1;
    }
    if (!image.write(stdout)) {
        std::fprintf(stderr, "x_grab: could not write the image\n");
        return 1;
    }
    return 0;
}
