/*
 * Turns menu choices into editor modes, requesting a frame only for accepted values.
 */
#include "editor/menu.h"

#include "app/toolkit.h"
#include "editor/editor.h"

void menuSelect(int value) {
    if (selectMode(editor, value)) {
        glutPostRedisplay();
    }
}

int buildMenu() {
    const int menu = glutCreateMenu(menuSelect);
    // The calls below act on GLUT's current menu, which glutCreateMenu just set.
    glutAddMenuEntry("Hermite", MODE_HERMITE);
    glutAddMenuEntry("Clear", MODE_CLEAR);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
    return menu;
}
