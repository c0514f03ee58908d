// The right-button pop-up menu: "Hermite" turns the curve on, "Clear" empties
// the editor. A choice only sets the mode; the next frame carries it out.
#pragma once

void menuSelect(int value);

// Creates the menu and attaches it to the right mouse button; its id.
int buildMenu();
