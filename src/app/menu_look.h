// How the pop-up menu looks on the desktop: its font follows the window's
// scale, and on X11 its first frame is drawn again once it is on screen.
// Its items, values and callback are menu.cpp's and never change here.
#pragma once

// Takes the menu (built, with the window's GL context current) and gives
// it the font of the scale last passed to fitMenuToScale.
void adoptMenu(int menu);

// The scale the menu's font is to follow (setWindowScale calls it). An open
// menu cannot be changed, so the font then changes when it closes.
void fitMenuToScale(double scale);

// The platform's part: the menu has just been asked to open, or closed.
void menuOpening();
void menuClosed();
