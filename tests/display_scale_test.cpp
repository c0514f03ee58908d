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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toDrawingUnits(c.device, c.scale), c.units) << c.device << " device pixels at " << c.scale;
    }
}

TEST(DisplayScale, SizesInUnitsBecomeTheNearestDevicePixels) {
    EXPECT_EQ(toDevicePixels(640, 1.0), 640);
    EXPECT_EQ(toDevicePixels(480, 1.0), 480);
    EXPECT_EQ(toDevicePixels(640, 2.0), 1280);
    EXPECT_EQ(toDevicePixels(480, 1.5), 720);
    EXPECT_EQ(toDevicePixels(640, 1.25), 800);
    EXPECT_EQ(toDevicePixels(10, 1.25), 13);  // 12.5 rounds away from zero
}

}  // namespace
