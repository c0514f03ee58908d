// The real editor window inside a test process: created once through the
// same start-up code as the program, driven by calling the real callbacks,
// and read back with glReadPixels.
#pragma once

#include <string>

#include "pixels.h"

// Creates the window on first use and waits until the toolkit has shown it.
void openEditorWindow();

// Runs the toolkit's pending events (expose, reshape, redisplay requests).
void pumpToolkitEvents();

// Resizes the real window and waits for the reshape callback to record it.
void resizeEditorWindow(int width, int height);

// The window's title as the X server holds it.
std::string windowTitle();

// The window's pixels once every frame so far is finished and shown.
PixelImage captureFrame();
