#include "app/window.h"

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
}  // namespace

void initGL() {
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void reshape(int width, int height) {
    recordWindowSize(editor, width, height);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top swapped so that y grows downward like pointer positions.
    gluOrtho2D(0.0, editor.windowWidth, editor.windowHeight, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void createEditorWindow() {
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(editor.windowWidth, editor.windowHeight);
    glutInitWindowPosition(INITIAL_WINDOW_X, INITIAL_WINDOW_Y);
    glutCreateWindow(INITIAL_TITLE);
    announceWindowIdentity();

    glutReshapeFunc(reshape);
    glutMotionFunc(motion);
    glutPassiveMotionFunc(passiveMotion);
    glutDisplayFunc(display);
    glutMouseFunc(mouse);

    buildMenu();
    initGL();
}
