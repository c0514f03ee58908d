// X11 only: the class, process id and icon that freeglut does not set on
// its window. ICCCM asks every client for WM_CLASS; desktops match it with
// the launcher's StartupWMClass, and take _NET_WM_PID and _NET_WM_ICON for
// the task list. Nothing inside the window changes. X is reached only
// through the display and window of the current GL context.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "app/window_icon.h"
#include "app/window_identity.h"

namespace {
constexpr char INSTANCE_NAME[] = "hermite-editor";
constexpr char CLASS_NAME[] = HERMITE_APP_ID;

// Xlib hands format-32 properties over as longs, whatever their width.
long iconProperty[std::size(WINDOW_ICON)];

void setCardinals(Display* display, Window window, const char* name, const long* values, int count) {
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
}
}  // namespace

void announceWindowIdentity() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return;
    }
    // XClassHint takes non-const strings but only reads them.
    char instanceName[sizeof INSTANCE_NAME];
    char className[sizeof CLASS_NAME];
    std::copy(std::begin(INSTANCE_NAME), std::end(INSTANCE_NAME), instanceName);
    std::copy(std::begin(CLASS_NAME), std::end(CLASS_NAME), className);
    XClassHint classHint{instanceName, className};
    XSetClassHint(display, window, &classHint);

    const long pid = getpid();
    setCardinals(display, window, "_NET_WM_PID", &pid, 1);

    std::copy(std::begin(WINDOW_ICON), std::end(WINDOW_ICON), iconProperty);
    setCardinals(display, window, "_NET_WM_ICON", iconProperty, static_cast<int>(std::size(iconProperty)));
    // Out before the window manager first looks at the window.
    XFlush(display);
}
