// The menu's font on the desktops whose GLUT is freeglut (X11, Windows):
// glutSetMenuFont picks it, glutMenuStatusFunc says when the menu opens and
// closes. freeglut stops the program if a menu is changed while it is open.
#include <GL/freeglut.h>

#include "app/display_scale.h"
#include "app/menu_look.h"

namespace {
int adoptedMenu = 0;
bool menuOpen = false;
double menuScale = MIN_DISPLAY_SCALE;

void* fontFor(MenuFont font) {
    if (font == MenuFont::Large) {
        return GLUT_BITMAP_TIMES_ROMAN_24;
    }
    // freeglut's own menu font on each platform, so that at 100 % the menu
    // is the one it always was.
#if defined(_WIN32)
    return GLUT_BITMAP_8_BY_13;
#else
    return GLUT_BITMAP_HELVETICA_18;
#endif
}

void applyFont() {
    if (adoptedMenu == 0 || menuOpen) {
        return;
    }
    // freeglut sets the current menu's font whatever menu it is given.
    const int current = glutGetMenu();
    glutSetMenu(adoptedMenu);
    glutSetMenuFont(adoptedMenu, fontFor(menuFontForScale(menuScale)));
    if (current != 0) {
        glutSetMenu(current);
    }
}

void menuStatus(int status, int /*x*/, int /*y*/) {
    menuOpen = status == GLUT_MENU_IN_USE;
    if (menuOpen) {
        menuOpening();
    } else {
        menuClosed();
        applyFont();
    }
}
}  // namespace

void adoptMenu(int menu) {
    adoptedMenu = menu;
    glutMenuStatusFunc(menuStatus);
    applyFont();
}

void fitMenuToScale(double scale) {
    menuScale = scale;
    applyFont();
}
