// Platforms that scale for the program: a browser gives its drawing units
// in CSS pixels and scales the canvas itself (web/), so here one drawing
// unit is one of the toolkit's pixels, and the menu keeps the toolkit's look.
#include "app/display_scale.h"
#include "app/menu_look.h"

double readDesktopScale() { return MIN_DISPLAY_SCALE; }

void followWindowScale() {}

void adoptMenu(int /*menu*/) {}

void fitMenuToScale(double /*scale*/) {}
