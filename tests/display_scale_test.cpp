// The desktop's scale from its settings, and the conversions between
// device pixels and drawing units: no window.
#include "app/display_scale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct SettingsCase {
    const char* gdkScale;  // null: unset
    const char* xftDpi;
    double scale;
};

TEST(DisplayScale, FollowsGdkScaleThenXftDpiWithinOneToFour) {
    const SettingsCase cases[] = {
        {nullptr, nullptr, 1.0},       // a plain desktop
        {nullptr, "96", 1.0},          // 100 %
        {nullptr, "192", 2.0},         // 200 %
        {nullptr, "144", 1.5},         // 150 %
        {nullptr, "120", 1.25},        // 125 %
        {nullptr, " 192\t", 2.0},      // spaces around a value are no fault
        {nullptr, "192.0", 2.0},       //
        {nullptr, "abc", 1.0},         // a value that does not parse counts as unset
        {nullptr, "", 1.0},            //
        {nullptr, "192dpi", 1.0},      //
        {nullptr, "nan", 1.0},         //
        {nullptr, "inf", 1.0},         //
        {nullptr, "1e999", 1.0},       // out of range
        {nullptr, "48", 1.0},          // below 100 %: no shrinking
        {nullptr, "0", 1.0},           //
        {nullptr, "-192", 1.0},        //
        {nullptr, "960", 4.0},         // clamped
        {"2", "96", 2.0},              // GDK_SCALE wins over Xft.dpi
        {"2", nullptr, 2.0},           //
        {"1", "192", 1.0},             // also when it says 1
        {"3", "192", 3.0},             //
        {"9", nullptr, 4.0},           // clamped
        {"0", "144", 1.5},             // not at least 1: Xft.dpi decides
        {"-2", "144", 1.5},            //
        {"1.5", "144", 1.5},           // not a whole number
        {"1.5", nullptr, 1.0},         // a fractional GDK_SCALE counts as unset
        {"1.5", "96", 1.0},            //
        {"2.5", "192", 2.0},           //
        {"two", "192", 2.0},           //
        {"", nullptr, 1.0},            //
        {"99999999999999999999", nullptr, 4.0},  // a huge whole number is still clamped
    };
    for (const SettingsCase& c : cases) {
        EXPECT_EQ(scaleFromDesktopSettings(c.gdkScale, c.xftDpi), c.scale)
            << "GDK_SCALE " << (c.gdkScale ? c.gdkScale : "unset") << ", Xft.dpi "
            << (c.xftDpi ? c.xftDpi : "unset");
    }
}

TEST(DisplayScale, ResolutionsBecomeScalesWithinOneToFour) {
    EXPECT_EQ(scaleFromDpi(96), 1.0);
    EXPECT_EQ(scaleFromDpi(144), 1.5);
    EXPECT_EQ(scaleFromDpi(192), 2.0);
    EXPECT_EQ(scaleFromDpi(72), 1.0);
    EXPECT_EQ(scaleFromDpi(1000), 4.0);
    EXPECT_EQ(scaleFromDpi(std::nan("")), 1.0);
}

TEST(DisplayScale, DevicePositionsRoundDownToUnitsAlsoOffTheWindow) {
    struct Case {
        int device;
        double scale;
        int units;
    };
    const Case cases[] = {
        {0, 1.0, 0},     {201, 1.0, 201},  {-30, 1.0, -30}, {INT_MIN, 1.0, INT_MIN}, {INT_MAX, 1.0, INT_MAX},
        {201, 2.0, 100}, {200, 2.0, 100},  {199, 2.0, 99},  {-1, 2.0, -1},           {-2, 2.0, -1},
        {-3, 2.0, -2},   {150, 1.5, 100},  {149, 1.5, 99},  {151, 1.5, 100},         {32767, 4.0, 8191},
        {-32768, 4.0, -8192},              {INT_MIN, 2.0, INT_MIN / 2},
        // Whole quotients that division in doubles leaves just short.
        {33, 1.1, 30},   {-33, 1.1, -30},  {32, 1.1, 29},   {33, 2.2, 15},           {32, 2.2, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toDrawingUnits(c.device, c.scale), c.units) << c.device << " device pixels at " << c.scale;
    }
}

// Windows: the window's own DPI where the system tells it, else the screen's.
unsigned dpi144(void* /*window*/) { return 144; }
unsigned dpiFails(void* /*window*/) { return 0; }
unsigned dpiOfTheWindowAsked(void* window) { return *static_cast<unsigned*>(window); }

TEST(DisplayScale, AWindowsOwnDpiWinsOverTheScreensWhereTheSystemTellsIt) {
    EXPECT_EQ(windowScaleFrom(dpi144, nullptr, 2.0), 1.5) << "GetDpiForWindow answers";
    EXPECT_EQ(windowScaleFrom(nullptr, nullptr, 2.0), 2.0) << "no GetDpiForWindow (Windows 7 and 8): the screen's";
    EXPECT_EQ(windowScaleFrom(dpiFails, nullptr, 1.25), 1.25) << "GetDpiForWindow fails: the screen's";
    unsigned dpi = 192;
    EXPECT_EQ(windowScaleFrom(dpiOfTheWindowAsked, &dpi, 1.0), 2.0) << "the window is the one asked about";
    dpi = 9999;
    EXPECT_EQ(windowScaleFrom(dpiOfTheWindowAsked, &dpi, 1.0), MAX_DISPLAY_SCALE);
}

TEST(DisplayScale, TheOuterSizeHoldsTheLogicalSizeAtTheNewScaleWithTheFrameKept) {
    struct Case {
        double scale;
        WindowSize frame;
        WindowSize outer;
    };
    const Case cases[] = {
        {1.0, {16, 39}, {656, 519}},   // a frame of 8 + 8 and 31 + 8 device pixels
        {1.5, {16, 39}, {976, 759}},   // a 150 % monitor
        {2.0, {0, 0}, {1280, 960}},    // no frame
        {1.25, {20, 50}, {820, 650}},  // 125 %
    };
    for (const Case& c : cases) {
        const WindowSize outer = outerSizeAtScale(640, 480, c.scale, c.frame);
        EXPECT_EQ(outer.width, c.outer.width) << "at " << c.scale;
        EXPECT_EQ(outer.height, c.outer.height) << "at " << c.scale;
    }
    const WindowSize odd = outerSizeAtScale(301, 201, 1.5, {2, 3});
    EXPECT_EQ(odd.width, 454) << "451.5 device pixels round up, then the frame";
    EXPECT_EQ(odd.height, 305) << "301.5 round up";
}

TEST(DisplayScale, SizesInUnitsBecomeTheNearestDevicePixels) {
    EXPECT_EQ(toDevicePixels(640, 1.0), 640);
    EXPECT_EQ(toDevicePixels(480, 1.0), 480);
    EXPECT_EQ(toDevicePixels(640, 2.0), 1280);
    EXPECT_EQ(toDevicePixels(480, 1.5), 720);
    EXPECT_EQ(toDevicePixels(640, 1.25), 800);
    EXPECT_EQ(toDevicePixels(10, 1.25), 13);  // 12.5 rounds away from zero
}

TEST(DisplayScale, TheMenuTakesTheLargeFontFrom150Percent) {
    struct Case {
        double scale;
        MenuFont font;
    };
    const Case cases[] = {
        {1.0, MenuFont::Regular},  {1.25, MenuFont::Regular}, {1.49, MenuFont::Regular},
        {1.5, MenuFont::Large},    {2.0, MenuFont::Large},    {4.0, MenuFont::Large},
        {scaleFromDpi(143), MenuFont::Regular},               {scaleFromDpi(144), MenuFont::Large},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menuFontForScale(c.scale), c.font) << "at scale " << c.scale;
    }
}

}  // namespace
