// OpenGL set-up and the reshape callback that keeps one drawing unit per
// window pixel, origin at the top-left, y downward: the frame in which the
// toolkit reports the pointer, so positions are stored and drawn unconverted.
#pragma once

void initGL();
void reshape(int width, int height);

// Everything start-up does before the event loop: the window, the callbacks,
// the menu and the fixed GL state. Expects the toolkit to be initialised.
void createEditorWindow();
