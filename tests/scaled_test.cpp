// The real executable on a scaled (HiDPI) X11 desktop: the scale comes from
// the Xft.dpi resource in the root window's RESOURCE_MANAGER, or from
// GDK_SCALE, as a 150 % or 200 % GNOME or KDE session sets them. Drawing
// units are the desktop's logical pixels: the window is opened s times as
// large, titles read in logical pixels, squares are s times as large and
// lines stay one device pixel wide. Device positions are given to the
// pointer; everything the editor says is checked in logical pixels.
// clang-format off
#include <gtest/gtest.h>

#include "editor_window.h"
// clang-format on

#include <X11/Xatom.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using std::chrono::milliseconds;

struct Desktop {
    const char* name;
    const char* resources;  // RESOURCE_MANAGER; null: none
    const char* gdkScale;   // null: unset
    double scale;
};

const Desktop DESKTOPS[] = {
    {"XftDpi192", "Xft.dpi:\t192\n", nullptr, 2.0},
    {"XftDpi144", "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", nullptr, 1.5},
    {"GdkScale2XftDpi96", "Xft.dpi:\t96\n", "2", 2.0},
    {"XftDpi96", "Xft.dpi:\t96\n", nullptr, 1.0},
    {"XftDpiThatDoesNotParse", "Xft.dpi:\tabc\n", nullptr, 1.0},
    {"NoResourceManager", nullptr, nullptr, 1.0},
    {"FractionalGdkScaleXftDpi96", "Xft.dpi:\t96\n", "1.5", 1.0},
};

void PrintTo(const Desktop& d, std::ostream* out) { *out << d.name << " (scale " << d.scale << ")"; }

// Sets the root window's resource database for the editor to read, and puts
// back what was there, so that later tests see the display as it was.
class RootResources {
public:
    RootResources(Display* display, const char* resources) : display_(display) {
        atom_ = XInternAtom(display_, "RESOURCE_MANAGER", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), atom_, 0, 1 << 20, False, XA_STRING, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr) {
            had_ = type == XA_STRING;
            previous_.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        set(resources);
    }
    ~RootResources() { set(had_ ? previous_.c_str() : nullptr); }
    RootResources(const RootResources&) = delete;
    RootResources& operator=(const RootResources&) = delete;

private:
    void set(const char* resources) {
        const Window root = DefaultRootWindow(display_);
        if (resources == nullptr) {
            XDeleteProperty(display_, root, atom_);
        } else {
            XChangeProperty(display_, root, atom_, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources),
                            static_cast<int>(std::string(resources).size()));
        }
        XSync(display_, False);
    }

    Display* display_;
    Atom atom_ = 0;
    bool had_ = false;
    std::string previous_;
};

class ScaledDesktop : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        const Desktop& d = GetParam();
        s_ = d.scale;
        resources_ = std::make_unique<RootResources>(x_.display(), d.resources);
        std::vector<std::string> command;
        if (d.gdkScale != nullptr) {
            command = {"/usr/bin/env", std::string("GDK_SCALE=") + d.gdkScale};
        }
        command.emplace_back(HERMITE_EDITOR_PATH);
        editor_ = std::make_unique<EditorWindow>(x_, command, milliseconds(10000), s_);
        ASSERT_TRUE(editor_->started());
        window_ = editor_->window();
        origin_ = editor_->origin();
    }

    void TearDown() override {
        if (editor_) {
            EXPECT_TRUE(editor_->process().running()) << "the editor died";
            EXPECT_EQ(editor_->process().consoleOutput(), "") << "the editor wrote to its console";
        }
        editor_.reset();
        resources_.reset();
    }

    // Logical positions, as EditorWindow at scale s_ takes them: the pointer
    // goes to the first device pixel of each, titles are waited for.
    int device(int u) const { return editor_->device(u); }
    // The pointer onto device position (dx, dy) of the drawing area.
    void moveToDevice(int dx, int dy) { x_.moveTo(origin_.x + dx, origin_.y + dy); }
    void moveTo(int x, int y) { editor_->moveTo(x, y); }
    void button(unsigned which, bool down, int x, int y) {
        down ? editor_->press(which, x, y) : editor_->release(which, x, y);
    }
    void click(unsigned which, int x, int y) { editor_->click(which, x, y); }
    PixelImage settled() { return editor_->settled(); }

    // A point's black square: 10 s device pixels a side around its device
    // position, nothing black beyond it; lines may run over it.
    bool pointSquareAt(const PixelImage& f, int x, int y) const {
        const int side = static_cast<int>(std::lround(10 * s_));
        const int cx = device(x);
        const int cy = device(y);
        const int reach = side / 2 + 3;
        const int black = f.count(BLACK, cx - reach, cy - reach, cx + reach, cy + reach);
        return black <= side * side && black >= side * (side - 3) &&
               f.count(BLACK, cx - side / 2 - 1, cy - side / 2 - 1, cx + side / 2, cy + side / 2) == black;
    }

    // The hover square: 20 s device pixels a side, under the black square.
    int greyAround(const PixelImage& f, int x, int y) const {
        const int reach = static_cast<int>(std::lround(10 * s_)) + 2;
        return f.count(SELECTION_GREY, device(x) - reach, device(y) - reach, device(x) + reach, device(y) + reach);
    }
    int greyExpected() const {
        const int grey = static_cast<int>(std::lround(20 * s_));
        const int black = static_cast<int>(std::lround(10 * s_));
        return grey * grey - black * black;
    }

    XSession x_;
    std::unique_ptr<RootResources> resources_;
    std::unique_ptr<EditorWindow> editor_;
    Window window_ = 0;
    WindowGeometry origin_{};
    double s_ = 1.0;
};

TEST_P(ScaledDesktop, OpensAtTheScaledSize) {
    EXPECT_EQ(origin_.width, static_cast<int>(std::lround(640 * s_)));
    EXPECT_EQ(origin_.height, static_cast<int>(std::lround(480 * s_)));
    EXPECT_EQ(x_.title(window_), FIRST_TITLE);
}

TEST_P(ScaledDesktop, TitlesClicksDragsAndReleasesInLogicalPixels) {
    // Anywhere inside a logical pixel names that pixel: 201 device pixels
    // are logical 100 at scale 2.
    moveToDevice(static_cast<int>(std::floor(100 * s_ + s_ / 2)), static_cast<int>(std::floor(80 * s_ + s_ / 2)));
    button(LEFT, true, 100, 80);
    button(LEFT, false, 100, 80);
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) { return pointSquareAt(f, 100, 80); }))
        << "the point's square at its device position";

    // Hover: the pick box is 10 logical pixels, so 10 s device pixels away
    // still takes the point.
    moveTo(109, 89);
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) { return greyAround(f, 100, 80) == greyExpected(); }))
        << "the grey square of 20 s device pixels";

    button(LEFT, true, 109, 89);
    moveTo(200, 150);
    moveTo(250, 160);
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) { return pointSquareAt(f, 250, 160); }))
        << "the dragged point follows the pointer";
    EXPECT_EQ(x_.title(window_), titleFor(109, 89)) << "moves never change the title";
    button(LEFT, false, 250, 160);

    // Off the window's top-left corner, positions stay below zero.
    click(MIDDLE, 20, 20);
    moveTo(250, 160);
    button(LEFT, true, 250, 160);
    moveToDevice(-3, -3);
    button(LEFT, false, -2 + (s_ == 1.0 ? -1 : 0), -2 + (s_ == 1.0 ? -1 : 0));
}

TEST_P(ScaledDesktop, LinesStayOneDevicePixelWide) {
    click(LEFT, 100, 100);
    click(LEFT, 300, 100);
    click(LEFT, 300, 300);
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) {
        return pointSquareAt(f, 100, 100) && pointSquareAt(f, 300, 100) && pointSquareAt(f, 300, 300);
    }));
    const PixelImage f = settled();
    // Between the squares, every device column of the horizontal edge and
    // every device row of the vertical one holds exactly one green pixel.
    for (int dx = device(120); dx <= device(280); dx += 7) {
        EXPECT_EQ(f.count(POLYGON_GREEN, dx, device(90), dx, device(110)), 1) << "device column " << dx;
    }
    for (int dy = device(120); dy <= device(280); dy += 7) {
        EXPECT_EQ(f.count(POLYGON_GREEN, device(290), dy, device(310), dy), 1) << "device row " << dy;
    }
}

TEST_P(ScaledDesktop, PointsKeepTheirLogicalPlaceThroughAResize) {
    click(LEFT, 50, 60);
    click(LEFT, 500, 400);
    x_.resize(window_, device(400), device(300));
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) {
        return f.width() == device(400) && pointSquareAt(f, 50, 60) && f.count(POLYGON_GREEN) > 300 * s_;
    })) << "the near point stays, the polygon runs off to the far one";
    x_.resize(window_, device(640) + 1, device(480) + 1);  // not a whole number of logical pixels
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) {
        return f.width() == device(640) + 1 && pointSquareAt(f, 500, 400) && pointSquareAt(f, 50, 60);
    })) << "the far point reappears at its place";
    click(LEFT, 600, 450);
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) { return pointSquareAt(f, 600, 450); }));
}

// At a size that is not a whole number of logical pixels the projection
// still maps each unit onto exactly s device pixels: lines far from the
// origin keep the device column and row they have at a whole size, where a
// projection off by a fraction of a unit would move them.
TEST_P(ScaledDesktop, LinesKeepTheirDevicePixelsAtANonWholeSize) {
    click(LEFT, 620, 60);
    click(LEFT, 620, 460);
    click(LEFT, 60, 460);
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) {
        return pointSquareAt(f, 620, 60) && pointSquareAt(f, 620, 460) && pointSquareAt(f, 60, 460);
    }));
    // The one green device column at row device(250), and the one green
    // device row at column device(300); -1 when there is not exactly one.
    const auto lines = [&](const PixelImage& f) {
        int column = -1;
        int row = -1;
        for (int dx = device(610); dx <= device(630); ++dx) {
            if (f.count(POLYGON_GREEN, dx, device(250), dx, device(250)) == 1) column = column == -1 ? dx : -2;
        }
        for (int dy = device(450); dy <= device(470); ++dy) {
            if (f.count(POLYGON_GREEN, device(300), dy, device(300), dy) == 1) row = row == -1 ? dy : -2;
        }
        return std::make_pair(column, row);
    };
    const auto whole = lines(settled());
    ASSERT_GE(whole.first, 0) << "one green column";
    ASSERT_GE(whole.second, 0) << "one green row";
    x_.resize(window_, device(640) + 1, device(480) + 1);
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) { return f.width() == device(640) + 1; }));
    EXPECT_EQ(lines(settled()), whole) << "at " << device(640) + 1 << " x " << device(480) + 1 << " device pixels";
}

// The menu, right after it opens with the pointer still (as after a dwell
// click), shows both labels on its grey, in freeglut's 18 px Helvetica (23 px a row
// with its spacing) below 150 % and its largest font, 24 px Times (29 px),
// from 150 % on; choosing from it works at that size.
TEST_P(ScaledDesktop, TheMenuShowsItsLabelsAtOnceInTheFontOfTheScale) {
    click(LEFT, 100, 100);
    click(LEFT, 200, 100);
    click(LEFT, 200, 200);
    const Window menu = editor_->openMenu(450, 300);
    ASSERT_NE(menu, 0u);
    const bool large = s_ >= 1.5;
    EXPECT_EQ(x_.geometry(menu).height, menuHeight(2, large ? 29 : 23));
    const bool labelled = x_.waitUntil([&] { return menuHoldsLabels(x_.grab(menu), 2); });
    if (!labelled) {
        x_.grab(menu).save("/tmp/hermite-menu-unlabelled.ppm");
    }
    EXPECT_TRUE(labelled) << "the menu's window holds no labels (/tmp/hermite-menu-unlabelled.ppm)";
    // Closed by a press outside it, which the editor does not see.
    x_.moveTo(origin_.x + device(600), origin_.y + device(50));
    x_.press(LEFT);
    ASSERT_TRUE(x_.waitUntil([&] { return !x_.viewable(menu); })) << "the menu did not close";
    x_.release(LEFT);
    editor_->chooseMenuItem(0, 450, 300);
    ASSERT_TRUE(editor_->waitForFrame([&](const PixelImage& f) {
        return f.count(CURVE_RED, device(149), device(86), device(151) + 1, device(89) + 1) > 0;
    })) << "Hermite, chosen from the menu at this size, draws the curve";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScaledDesktop, ::testing::ValuesIn(DESKTOPS),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return info.param.name; });

}  // namespace
