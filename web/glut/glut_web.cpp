// The C++ half of the browser's GLUT layer: the registered callbacks, the
// window's first size, and the entry points through which
// glut_web.js delivers events. Every entry checks that its callback exists,
// so no event that comes early or late can call through a null pointer.
#include "glut_web.h"

#include <emscripten.h>

// What glut_web.js (and menu_web.js, for the menu) provides.
extern "C" {
// Makes the canvas and its 2D context; false when the browser has none.
bool webglutOpenWindow(const char* title, int width, int height);
void webglutSetTitle(const char* title);
void webglutAddMenuEntry(const char* label, int value);
void webglutAttachMenu(int button);
// One display call at the next animation frame, however often asked.
void webglutRequestFrame();
void webglutStart();
}

namespace {
struct Callbacks {
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*passiveMotion)(int, int) = nullptr;
    void (*menu)(int) = nullptr;
};
Callbacks callbacks;

// GLUT's own default until the program asks for another.
int initialWidth = 300;
int initialHeight = 300;
bool windowOpen = false;
}  // namespace

void glutInit(int* /*argc*/, char** /*argv*/) {}
void glutInitDisplayMode(unsigned int /*mode*/) {}  // the layer draws into a buffer of its own, shown whole

void glutInitWindowSize(int width, int height) {
    initialWidth = width;
    initialHeight = height;
}

void glutInitWindowPosition(int /*x*/, int /*y*/) {}  // the page places the canvas

int glutCreateWindow(const char* title) {
    // The page says why when it fails; the loop then never starts, so the
    // editor sets itself up but no event, frame or GL call follows.
    windowOpen = webglutOpenWindow(title, initialWidth, initialHeight);
    return windowOpen ? 1 : 0;
}

void glutSetWindowTitle(const char* title) { webglutSetTitle(title); }

void glutDisplayFunc(void (*callback)()) { callbacks.display = callback; }
void glutReshapeFunc(void (*callback)(int, int)) { callbacks.reshape = callback; }
void glutMouseFunc(void (*callback)(int, int, int, int)) { callbacks.mouse = callback; }
void glutMotionFunc(void (*callback)(int, int)) { callbacks.motion = callback; }
void glutPassiveMotionFunc(void (*callback)(int, int)) { callbacks.passiveMotion = callback; }

int glutCreateMenu(void (*callback)(int)) {
    callbacks.menu = callback;
    return 1;
}

void glutAddMenuEntry(const char* label, int value) { webglutAddMenuEntry(label, value); }
void glutAttachMenu(int button) { webglutAttachMenu(button); }

void glutPostRedisplay() { webglutRequestFrame(); }
// The frame goes onto the canvas, which the browser shows when the task ends.
void glutSwapBuffers() { webShowFrame(); }

// Events come from the browser from now on. main returns after this, and
// the module lives on: nothing in the page ends it.
void glutMainLoop() {
    if (windowOpen) {
        webglutStart();
    }
}

// Entry points for glut_web.js.
extern "C" {
EMSCRIPTEN_KEEPALIVE void webglutDisplay() {
    if (callbacks.display != nullptr) {
        callbacks.display();
    }
}

// The window's size in drawing units, in a buffer of `bufferWidth` by
// `bufferHeight` device pixels at `ratio` device pixels per unit.
EMSCRIPTEN_KEEPALIVE void webglutReshape(int width, int height, double ratio, int bufferWidth, int bufferHeight) {
    webSetDrawingBuffer(bufferWidth, bufferHeight, ratio, height);
    if (callbacks.reshape != nullptr) {
        callbacks.reshape(width, height);
    }
}

EMSCRIPTEN_KEEPALIVE void webglutMouse(int button, int state, int x, int y) {
    if (callbacks.mouse != nullptr) {
        callbacks.mouse(button, state, x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void webglutMotion(int x, int y) {
    if (callbacks.motion != nullptr) {
        callbacks.motion(x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void webglutPassiveMotion(int x, int y) {
    if (callbacks.passiveMotion != nullptr) {
        callbacks.passiveMotion(x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void webglutMenu(int value) {
#ifdef HERMITE_WEB_TEST_TRAP
    // The tests' own build only: a fault in compiled code, a trap on "Clear",
    // for the page to show as a crash.
    if (value == 3) {
        __builtin_trap();
    }
#endif
    if (callbacks.menu != nullptr) {
        callbacks.menu(value);
    }
}
}
