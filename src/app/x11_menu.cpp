// X11: the menu's first frame, drawn again once it is on screen. freeglut
// creates the menu's window at 300 x 300 and gives it the menu's size only
// when it first opens; with Mesa's software GLX (llvmpipe, as on machines
// without a GPU) that first frame can go into buffers of the old size, so
// the window shows black until something draws it again (freeglut does on
// the pointer's first move). An Expose on the window makes freeglut draw
// it again, into buffers of the right size, with the pointer still.
//
// The Expose must come after freeglut has drawn the menu for the Expose of
// its mapping: two in one batch of events give one frame. So it is sent
// from the idle callback, which freeglut calls after each round of events
// and drawing, once the menu's window is viewable and no event waits
// unread: then the Expose of its mapping has been read and drawn for.
// The idle callback is only set from the menu's opening until then, a few
// rounds of the loop.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "app/menu_look.h"

namespace {
Display* display = nullptr;
Window editorWindow = 0;

// X gives each client resource ids of a base of its own with at least 18
// bits of its own numbering below it; the editor's few windows share the
// base of its main window.
constexpr unsigned long CLIENT_BITS = ~((1UL << 18) - 1);

// The menu's window: a viewable override-redirect child of the root that
// this client created; 0 while there is none.
Window viewableMenuWindow() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if ((children[i] & CLIENT_BITS) == (editorWindow & CLIENT_BITS) && children[i] != editorWindow &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.override_redirect != False &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

void exposeMenuOnceDrawn() {
    const Window menu = viewableMenuWindow();
    // Events read while we asked are freeglut's to handle first.
    if (menu == 0 || XEventsQueued(display, QueuedAlready) != 0) {
        return;
    }
    XClearArea(display, menu, 0, 0, 0, 0, True);
    XFlush(display);
    glutIdleFunc(nullptr);
}
}  // namespace

void menuOpening() {
    if (display == nullptr) {
        // Asked with the editor's window current: freeglut's own connection.
        display = glXGetCurrentDisplay();
        editorWindow = glXGetCurrentDrawable();
    }
    if (display != nullptr && editorWindow != 0) {
        glutIdleFunc(exposeMenuOnceDrawn);
    }
}

void menuClosed() { glutIdleFunc(nullptr); }
