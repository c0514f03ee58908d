// X11: the scale that GTK, Qt and the toolkits of games (GLFW, SDL) follow
// there: GDK_SCALE, else the Xft.dpi resource that the desktop puts in the
// root window's RESOURCE_MANAGER property. Read once, at start-up, through
// a connection of our own, as the toolkit's is not open to us before its
// window exists; X11 has no message for a later change.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>

#include "app/display_scale.h"

namespace {
// Room for any resolution written out; a longer value is no resolution.
constexpr std::size_t DPI_TEXT_CAPACITY = 32;

// Copies the Xft.dpi resource into dpi; false when it is not set or does
// not fit.
bool readXftDpi(Display* display, char (&dpi)[DPI_TEXT_CAPACITY]) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) {
        return false;
    }
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) {
        return false;
    }
    char* type = nullptr;
    XrmValue found{};
    bool copied = false;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &found) == True && found.addr != nullptr) {
        const std::size_t length = strnlen(found.addr, found.size);
        if (length < DPI_TEXT_CAPACITY) {
            std::memcpy(dpi, found.addr, length);
            dpi[length] = '\0';
            copied = true;
        }
    }
    XrmDestroyDatabase(database);
    return copied;
}
}  // namespace

double readDesktopScale() {
    char dpi[DPI_TEXT_CAPACITY] = "";
    bool haveDpi = false;
    if (Display* display = XOpenDisplay(nullptr)) {
        haveDpi = readXftDpi(display, dpi);
        XCloseDisplay(display);
    }
    return scaleFromDesktopSettings(std::getenv("GDK_SCALE"), haveDpi ? dpi : nullptr);
}

void followWindowScale() {}
