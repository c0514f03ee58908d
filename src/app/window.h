// OpenGL set-up and the reshape callback that keeps one drawing unit per
// window pixel (the desktop's logical pixel on a scaled desktop), origin at
// the top-left, y downward: the frame in which the pointer reaches the
// editor, so positions are stored and drawn unconverted.
#pragma once

void initGL();
// Takes the drawing area's size in device pixels, as the toolkit reports it.
void reshape(int width, int height);

// Device pixels per drawing unit, 1 but on a scaled desktop. A change takes
// effect at the next reshape and frame.
void setWindowScale(double scale);
double currentWindowScale();

// The pointer callbacks as the toolkit calls them, with device pixels: each
// hands the editor's callback the position in drawing units.
void deviceMouse(int button, int state, int x, int y);
void deviceMotion(int x, int y);
void devicePassiveMotion(int x, int y);

// Everything start-up does before the event loop: the window, the callbacks,
// the menu and the fixed GL state. Expects the toolkit to be initialised.
void createEditorWindow();
