// The desktop's scale: how many device pixels make one drawing unit. On a
// scaled (HiDPI) desktop a person's pixel is the desktop's logical pixel, so
// the window, the point squares and the pointer positions follow that scale;
// at 1 nothing changes. The platform's part reads it (x11_scale.cpp,
// windows_scale.cpp; no_scale.cpp where the platform scales by itself, as a
// browser does); the arithmetic is here, in plain functions.
#pragma once

constexpr double MIN_DISPLAY_SCALE = 1.0;
constexpr double MAX_DISPLAY_SCALE = 4.0;
// The resolution that desktops call 100 %.
constexpr double BASE_DPI = 96.0;

// A resolution as a scale, kept within [MIN_DISPLAY_SCALE, MAX_DISPLAY_SCALE].
double scaleFromDpi(double dpi);

// The scale an X11 desktop asks for, from its settings as text (null when
// unset): GDK_SCALE when it is a whole number of at least 1, else the
// Xft.dpi resource over 96, else 1. A value that does not parse counts as
// unset.
double scaleFromDesktopSettings(const char* gdkScale, const char* xftDpi);

// A pointer position in device pixels as whole drawing units, rounded down
// (so negative positions, off the window's top or left, stay below zero).
int toDrawingUnits(int devicePixels, double scale);

// A size in drawing units as the nearest whole number of device pixels.
int toDevicePixels(int units, double scale);

// Windows: the scale of a window whose own DPI the system may not tell.
// `windowDpi` is that lookup (GetDpiForWindow), null where the system lacks
// it (Windows 7 and 8); it answers 0 when it fails. Either way the screen's
// scale stands in.
using WindowDpiLookup = unsigned (*)(void* window);
double windowScaleFrom(WindowDpiLookup windowDpi, void* window, double screenScale);

// A window's outer size, in device pixels, that holds a drawing area of the
// given size in drawing units at `scale`, its frame (the outer size less
// the drawing area's) kept as it is.
struct WindowSize {
    int width;
    int height;
};
WindowSize outerSizeAtScale(int unitsWide, int unitsHigh, double scale, WindowSize frame);

// The pop-up menu's font at a scale: the toolkit's own below 150 %, its
// largest (24 px, where its default is 18 px on X11 and 13 px on Windows)
// from 150 % on. Its bitmap fonts come in fixed sizes, so there is no
// finer step.
enum class MenuFont { Regular, Large };
constexpr double LARGE_MENU_FONT_SCALE = 1.5;
MenuFont menuFontForScale(double scale);

// The platform's part. Before the window exists: the scale to open it at.
double readDesktopScale();
// Once the window exists, with its GL context current: follows its scale
// where the platform reports changes (a move to a monitor of another
// scale on Windows), through setWindowScale and reshape.
void followWindowScale();
