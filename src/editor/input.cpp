#include "editor/input.h"

#include "app/toolkit.h"
#include "editor/editor.h"
#include "render/frame.h"

void mouse(int button, int state, int x, int y) {
    // A press on a selected point starts a drag instead of placing a point.
    if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN && editor.selectedPoint == -1) {
        appendPoint(editor, x, y);
    }
    char title[TITLE_CAPACITY];
    formatTitle(title, x, y);
    glutSetWindowTitle(title);
    // Rendered here rather than posted, so the change is on screen before we return.
    display();
}

void passiveMotion(int x, int y) {
    editor.selectedPoint = hitTest(editor, x, y);
    // Leaving a point renders nothing: its grey square stays until the next frame.
    if (editor.selectedPoint != -1) {
        display();
    }
}

void motion(int x, int y) {
    // The selection is not re-tested while a button is held, so the point
    // follows the pointer anywhere, even outside the window.
    moveSelectedPoint(editor, x, y);
    glutPostRedisplay();
}
