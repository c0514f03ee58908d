// X11: the scale that GTK, Qt and the toolkits of games (GLFW, SDL) follow
// there: GDK_SCALE, else the Xft.dpi resource that the desktop puts in the
// root window's RESOURCE_MANAGER property. Read once, at start-up, through
// a connection of our own, as the toolkit's is not open to us before its
// window exists; X11 has no message for a later change.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/display_scale.h"

namespace {
// The Xft.dpi resource as text; empty when it is not set.
std::string xftDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) {
        return {};
    }
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) {
        return {};
    }
    std::string value;
    char* type = nullptr;
    XrmValue found{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &found) == True && found.addr != nullptr) {
        value.assign(found.addr, strnlen(found.addr, found.size));
    }
    XrmDestroyDatabase(database);
    return value;
}
}  // namespace

double readDesktopScale() {
    std::string dpi;
    if (Display* display = XOpenDisplay(nullptr)) {
        dpi = xftDpi(display);
        XCloseDisplay(display);
    }
    return scaleFromDesktopSettings(std::getenv("GDK_SCALE"), dpi.empty() ? nullptr : dpi.c_str());
}

void followWindowScale() {}
