/*
 * Opens the editor's window and converts between the toolkit's device pixels and the editor's
 * drawing units. One shared scale divides pointer positions on their way in and sizes the
 * projection on the way out, so clicks land where points are drawn. Start-up reads that scale
 * first, then creates the window, then registers the callbacks and attaches the menu.
 */
#include "app/window.h"

#include "app/display_scale.h"
#include "app/menu_look.h"
#include "app/toolkit.h"
#include "app/window_identity.h"
#include "editor/editor.h"
#include "editor/input.h"
#include "editor/menu.h"
#include "render/frame.h"

namespace {
constexpr int INITIAL_WINDOW_X = 100;
constexpr int INITIAL_WINDOW_Y = 100;
constexpr const char* INITIAL_TITLE = "Hermite(24681357,Tovan)";

double windowScale = MIN_DISPLAY_SCALE;
}  // namespace

void deviceMouse(int button, int state, int x, int y) {
    mouse(button, state, toDrawingUnits(x, windowScale), toDrawingUnits(y, windowScale));
}

void deviceMotion(int x, int y) { motion(toDrawingUnits(x, windowScale), toDrawingUnits(y, windowScale)); }

void devicePassiveMotion(int x, int y) {
    passiveMotion(toDrawingUnits(x, windowScale), toDrawingUnits(y, windowScale));
}

// Also runs before the window and menu exist; the desktop menu code then only stores the scale
// until adoptMenu. It must be above zero, since positions and sizes are divided by it.
void setWindowScale(double scale) {
    windowScale = scale;
    setPointScale(scale);
    fitMenuToScale(scale);
}

double currentWindowScale() { return windowScale; }

void initGL() {
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void reshape(int width, int height) {
    // The editor keeps the size in drawing units; the viewport covers every
    // device pixel, and the projection maps the units onto them exactly.
    const double unitsWide = width / windowScale;
    const double unitsHigh = height / windowScale;
    // Whole units here, fractions in the projection: 800 pixels at scale 1.5 are recorded as 533
    // but projected as 533.33.
    recordWindowSize(editor, toDrawingUnits(width, windowScale), toDrawingUnits(height, windowScale));
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top swapped so that y grows downward like pointer positions.
    gluOrtho2D(0.0, unitsWide, unitsHigh, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void createEditorWindow() {
    setWindowScale(readDesktopScale());
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(toDevicePixels(editor.windowWidth, windowScale),
                       toDevicePixels(editor.windowHeight, windowScale));
    glutInitWindowPosition(INITIAL_WINDOW_X, INITIAL_WINDOW_Y);
    glutCreateWindow(INITIAL_TITLE);
    announceWindowIdentity();

    glutReshapeFunc(reshape);
    glutMotionFunc(deviceMotion);
    glutPassiveMotionFunc(devicePassiveMotion);
    glutDisplayFunc(display);
    glutMouseFunc(deviceMouse);

    adoptMenu(buildMenu());
    initGL();
    // Comes last because on Windows it may resize the window and call reshape at once.
    followWindowScale();
}
