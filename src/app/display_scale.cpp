#include "app/display_scale.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {
bool onlySpacesFrom(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text)) != 0) {
        ++text;
    }
    return *text == '\0';
}

// A number that fills the text, spaces around it aside; false for anything
// else, an empty text, NaN and infinities included.
bool parseNumber(const char* text, double& value) {
    if (text == nullptr) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    if (end == text || errno != 0 || !onlySpacesFrom(end) || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}
}  // namespace

double scaleFromDpi(double dpi) {
    const double scale = dpi / BASE_DPI;
    // Written so that NaN, too, gives the smallest scale.
    if (!(scale > MIN_DISPLAY_SCALE)) {
        return MIN_DISPLAY_SCALE;
    }
    return std::min(scale, MAX_DISPLAY_SCALE);
}

double scaleFromDesktopSettings(const char* gdkScale, const char* xftDpi) {
    double value = 0.0;
    if (parseNumber(gdkScale, value) && value >= 1.0 && value == std::floor(value)) {
        return std::min(value, MAX_DISPLAY_SCALE);
    }
    if (parseNumber(xftDpi, value)) {
        return scaleFromDpi(value);
    }
    return MIN_DISPLAY_SCALE;
}

double windowScaleFrom(WindowDpiLookup windowDpi, void* window, double screenScale) {
    const unsigned dpi = windowDpi != nullptr ? windowDpi(window) : 0;
    return dpi > 0 ? scaleFromDpi(dpi) : screenScale;
}

WindowSize outerSizeAtScale(int unitsWide, int unitsHigh, double scale, WindowSize frame) {
    return {toDevicePixels(unitsWide, scale) + frame.width, toDevicePixels(unitsHigh, scale) + frame.height};
}

MenuFont menuFontForScale(double scale) {
    return scale >= LARGE_MENU_FONT_SCALE ? MenuFont::Large : MenuFont::Regular;
}

int toDrawingUnits(int devicePixels, double scale) {
    // A device position over a scale of at least 1 always fits an int. The
    // tolerance keeps a quotient that is whole from falling just short of it
    // (33 / 1.1 is 29.999999999999996), as the browser build's does.
    return static_cast<int>(std::floor(devicePixels / scale + 1e-9));
}

int toDevicePixels(int units, double scale) { return static_cast<int>(std::lround(units * scale)); }
