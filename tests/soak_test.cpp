// A long session with the real executable: tens of thousands of real X
// events (filling the table, hovering, dragging far outside the window,
// every button, resizing, the menu), then a check that the editor is alive,
// quiet, no bigger than its own working set, and showing what it was driven to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "x_session.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* FIRST_TITLE = "Hermite(24681357,Tovan)";
// HERMITE_SOAK_EVENTS raises the count for a longer session.
long eventTarget() {
    const char* wanted = std::getenv("HERMITE_SOAK_EVENTS");
    return wanted != nullptr ? std::max(20000L, std::atol(wanted)) : 20000L;
}
constexpr int TABLE_SIZE = 100;
// Resident memory still settles over the first rounds (about 1,700 events
// each); growth is measured from the end of this one.
constexpr int BASELINE_ROUND = 2;

struct Spot {
    int x;
    int y;
};

class Soak {
public:
    explicit Soak(XSession& x) : x_(x) {}

    bool start() {
        x_.moveTo(5, 5);
        editor_ = std::make_unique<EditorProcess>(std::vector<std::string>{HERMITE_EDITOR_PATH});
        window_ = x_.waitForWindow(FIRST_TITLE, milliseconds(10000));
        if (window_ == 0 || !x_.waitUntil([&] { return x_.viewable(window_); })) {
            return false;
        }
        origin_ = x_.geometry(window_);
        return true;
    }

    EditorProcess& editor() { return *editor_; }
    Window window() const { return window_; }
    long events() const { return events_; }

    void moveTo(int x, int y) {
        x_.moveTo(origin_.x + x, origin_.y + y);
        ++events_;
        // Hovers change the selection as the editor's own hover test does.
        if (!buttonHeld_) {
            selected_ = hit(x, y);
        } else if (selected_ >= 0 && selected_ < static_cast<int>(points_.size())) {
            points_[selected_] = {x, y};
        }
    }

    void press(unsigned button) {
        x_.press(button);
        ++events_;
        buttonHeld_ = true;
    }

    void release(unsigned button) {
        x_.release(button);
        ++events_;
        buttonHeld_ = false;
    }

    // A middle click at a fresh spot, waited for through the title: every
    // event sent before it has then been handled.
    bool sync() {
        const int x = 600 + static_cast<int>(syncs_++ % 30);
        const int y = 470;
        moveTo(x, y);
        press(2);
        release(2);
        return x_.waitForTitle(window_, std::to_string(x) + " " + std::to_string(y));
    }

    void fill() {
        for (int i = 0; static_cast<int>(points_.size()) < TABLE_SIZE; ++i) {
            const Spot s{30 + 60 * (i % 10), 25 + 44 * (i / 10)};
            moveTo(s.x, s.y);
            press(1);
            release(1);
            if (selected_ == -1) {
                points_.push_back(s);
            }
        }
        // The table is full: another press on empty space places nothing.
        moveTo(5, 475);
        press(1);
        release(1);
    }

    bool choose(int item) {
        moveTo(620, 200);
        x_.press(3);
        x_.release(3);
        events_ += 2;
        const Window menu = x_.waitForWindow("freeglut menu", milliseconds(5000), true);
        if (menu == 0) {
            return false;
        }
        const WindowGeometry g = x_.geometry(menu);
        x_.moveTo(g.x + g.width / 2, g.y + g.height * (2 * item + 1) / 4);
        x_.press(1);
        const bool closed = x_.waitUntil([&] { return !x_.viewable(menu); });
        x_.release(1);
        events_ += 3;
        if (item == 1) {
            points_.clear();
        }
        return closed;
    }

    void hover(std::mt19937& rng, int count) {
        std::uniform_int_distribution<int> offset(-10, 10);
        for (int k = 0; k < count; ++k) {
            const Spot& p = points_[rng() % points_.size()];
            moveTo(p.x + offset(rng), p.y + offset(rng));
        }
    }

    void drag(std::mt19937& rng) {
        std::uniform_int_distribution<int> inX(15, 625);
        std::uniform_int_distribution<int> inY(15, 465);
        const Spot& p = points_[rng() % points_.size()];
        moveTo(p.x, p.y);
        const unsigned button = (rng() % 2 == 0) ? 1 : 2;
        press(button);
        // Off the window on every side, to the screen's corners, and back.
        const Spot path[] = {{inX(rng), inY(rng)}, {-origin_.x, -origin_.y}, {900, -50},          {1100, 900},
                             {-80, 700},           {inX(rng), inY(rng)},     {inX(rng), inY(rng)}};
        for (const Spot& s : path) {
            moveTo(s.x, s.y);
        }
        release(button);
    }

    void otherButtons(std::mt19937& rng) {
        for (unsigned button : {2u, 4u, 5u, 6u, 7u}) {
            moveTo(static_cast<int>(rng() % 640), static_cast<int>(rng() % 480));
            press(button);
            release(button);
        }
    }

    static constexpr int LARGEST_WIDTH = 1000;
    static constexpr int LARGEST_HEIGHT = 800;

    void resize(int width, int height) {
        x_.resize(window_, width, height);
        x_.resize(window_, 640, 480);
        events_ += 2;
    }

    void resize(std::mt19937& rng) {
        resize(200 + static_cast<int>(rng() % (LARGEST_WIDTH - 200)),
               150 + static_cast<int>(rng() % (LARGEST_HEIGHT - 150)));
    }

    void place(std::initializer_list<Spot> spots) {
        for (const Spot& s : spots) {
            moveTo(s.x, s.y + 30);  // off every point, so the press appends
            moveTo(s.x, s.y);
            press(1);
            release(1);
            points_.push_back(s);
        }
    }

private:
    int hit(int x, int y) const {
        for (size_t i = 0; i < points_.size(); ++i) {
            const Spot& p = points_[i];
            if (p.x - 10 <= x && x <= p.x + 10 && p.y - 10 < y && y <= p.y + 10) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    XSession& x_;
    std::unique_ptr<EditorProcess> editor_;
    Window window_ = 0;
    WindowGeometry origin_{};
    std::vector<Spot> points_;
    int selected_ = -1;
    bool buttonHeld_ = false;
    long events_ = 0;
    unsigned syncs_ = 0;
};

TEST(Soak, TwentyThousandRealEventsLeaveItAliveQuietAndRight) {
    XSession x;
    Soak soak(x);
    ASSERT_TRUE(soak.start());
    std::mt19937 rng(20261215);
    long steadyKiB = 0;
    for (int round = 0; soak.events() < eventTarget(); ++round) {
        soak.fill();
        ASSERT_TRUE(soak.choose(0)) << "Hermite, round " << round;
        ASSERT_TRUE(soak.sync());
        for (int k = 0; k < 20; ++k) {
            soak.hover(rng, 40);
            soak.drag(rng);
            soak.otherButtons(rng);
            ASSERT_TRUE(soak.sync()) << "round " << round << ", step " << k;
        }
        if (round == 0) {
            // The GL driver's buffers grow with the window: make them their
            // largest before the baseline is taken.
            soak.resize(Soak::LARGEST_WIDTH, Soak::LARGEST_HEIGHT);
        }
        soak.resize(rng);
        ASSERT_TRUE(soak.choose(1)) << "Clear, round " << round;
        ASSERT_TRUE(soak.sync());
        ASSERT_TRUE(soak.editor().running()) << "round " << round;
        std::printf("soak: round %d, %ld events, resident %ld KiB\n", round, soak.events(),
                    soak.editor().residentKiB());
        if (round == BASELINE_ROUND) {
            // By now every kind of step has run many times and the driver
            // has made its buffers at several sizes: the baseline for growth.
            steadyKiB = soak.editor().residentKiB();
        }
    }
    const long endKiB = soak.editor().residentKiB();
    std::printf("soak: %ld events, resident %ld KiB after round %d, %ld KiB at the end\n", soak.events(),
                steadyKiB, BASELINE_ROUND, endKiB);
    RecordProperty("events", static_cast<int>(soak.events()));
    RecordProperty("residentGrowthKiB", static_cast<int>(endKiB - steadyKiB));
#if !defined(__SANITIZE_ADDRESS__)
    // The editor allocates nothing of its own. The GL driver reallocates
    // its window-sized buffers on every resize (the back buffer and the image
    // it hands to the X server), and the allocator may keep freed ones
    // mapped: up to two buffers of the largest window, 2 x 1000 x 800 x 4
    // bytes = 6,250 KiB. Measured growth from the baseline is well under
    // 2 MiB and stays flat over 100,000 events; a leak of 420 bytes per
    // event would pass the bound over the 15,000 events after the baseline.
    // (Under AddressSanitizer the quarantine grows by design: no bound there.)
    EXPECT_LE(endKiB - steadyKiB, 6250);
#endif

    // The last state driven: three points and the curve through them.
    soak.place({{100, 100}, {200, 100}, {200, 200}});
    ASSERT_TRUE(soak.choose(0));
    soak.moveTo(400, 400);
    ASSERT_TRUE(soak.sync());
    ASSERT_TRUE(x.waitUntil([&] {
        const PixelImage f = x.grab(soak.window());
        return f.count(CURVE_RED, 149, 86, 151, 89) > 0;
    }));
    const PixelImage f = x.grab(soak.window());
    f.save("soak-final.ppm");
    EXPECT_GE(f.count(BLACK, 95, 95, 104, 104) + f.count(BLACK, 195, 95, 204, 104) +
                  f.count(BLACK, 195, 195, 204, 204),
              250);
    EXPECT_EQ(f.count(BLACK) + f.count(SELECTION_GREY), f.count(BLACK, 95, 95, 104, 104) +
                                                            f.count(BLACK, 195, 95, 204, 104) +
                                                            f.count(BLACK, 195, 195, 204, 204))
        << "nothing else is drawn";
    EXPECT_TRUE(soak.editor().running());
    EXPECT_EQ(soak.editor().consoleOutput(), "");
}

}  // namespace
