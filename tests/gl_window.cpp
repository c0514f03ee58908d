/*
 * Hosts the editor's real window in the test process and turns the toolkit's asynchronous answers
 * into plain calls. Opening and resizing run GLUT events until the shared editor state shows that
 * the reshape callback has come, then run a few more for what follows it. The title and the pixels
 * are read through the current GLX display and drawable, so the window must be open first.
 */
#include "gl_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/window.h"
#include "editor/editor.h"

namespace {
// Tests the condition before running events, so one that already holds returns at once; false
// after 10 seconds without it.
template <typename Done>
bool pumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
}  // namespace

void openEditorWindow() {
    static bool opened = false;
    if (opened) {
        return;
    }
    opened = true;
    int argc = 1;
    char name[] = "render-tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    createEditorWindow();
    // The first reshape arrives when the window is shown; until then the
    // projection is not set up.
    editor.windowWidth = 0;
    if (!pumpUntil([] { return editor.windowWidth != 0; })) {
        std::abort();
    }
    pumpToolkitEvents();
}

void pumpToolkitEvents() {
    for (int i = 0; i < 5; ++i) {
        glutMainLoopEvent();
    }
}

void resizeEditorWindow(int width, int height) {
    // Returns without a reshape callback, so the size the editor has recorded stays as it was.
    if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) {
        return;
    }
    glutReshapeWindow(width, height);
    if (!pumpUntil([&] { return editor.windowWidth == width && editor.windowHeight == height; })) {
        std::abort();
    }
    pumpToolkitEvents();
}

std::string windowTitle() {
    Display* display = glXGetCurrentDisplay();
    XSync(display, False);
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, glXGetCurrentDrawable(), &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

PixelImage captureFrame() {
    glFinish();
    return PixelImage::grab(glXGetCurrentDisplay(), glXGetCurrentDrawable());
}
