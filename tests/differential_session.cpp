// GoogleTest first: Xlib's macros (None, Bool, Status) break its headers.
// clang-format off
#include <gtest/gtest.h>

#include "differential_session.h"
// clang-format on

#include <iterator>

// Plays a fixed table of steps on one editor window, records the title and frame after each, and
// compares two such recordings. playSession starts the editor and runs SESSION in order; a step
// returns only once its frame has been seen, so the snapshot taken next is stable.
// expectIdenticalSessions pairs snapshots by index, and the same index finds the step's name in
// SESSION. Steps build on one another: hovers and drags need the points and pointer position left
// by earlier ones, so reordering them changes what follows.
void chooseOnWindows(XSession& x, EditorWindow& editor, int index, int atX, int atY) {
    const Window menu = editor.pointAtMenuItem(index, atX, atY).menu;
    ASSERT_NE(menu, 0u);
    x.press(LEFT);
    x.release(LEFT);
    ASSERT_TRUE(x.waitUntil([&] { return !x.viewable(menu); })) << "the menu did not close";
}

namespace {

// One step of a session, played the same way against either build; it
// returns once the step's frame is on screen.
struct Step {
    const char* what;
    // A plain function pointer: the lambdas in SESSION cannot capture, so all they need comes in
    // as arguments.
    void (*play)(XSession& x, EditorWindow& e, bool onWindows);
};

void clickAndSettle(EditorWindow& e, unsigned button, int x, int y) {
    e.click(button, x, y);
    e.settled();
}

// A hover sets no title to wait for, so the frame itself is polled. settled() would not do here:
// its clicks move the pointer off the point.
void waitForGrey(EditorWindow& e, int x, int y) {
    ASSERT_TRUE(e.waitForFrame(
        [&](const PixelImage& f) { return greySquareAround(f, e.device(x), e.device(y), e.scale()); }));
}

void choose(XSession& x, EditorWindow& e, bool onWindows, int index) {
    if (onWindows) {
        chooseOnWindows(x, e, index, 560, 60);
    } else {
        e.chooseMenuItem(index, 560, 60);
    }
    // The choice's release titled the Linux window only: one more click
    // brings both to the same title.
    e.click(MIDDLE, 610, 20);
    e.settled();
}

// Five points are placed, the third is dragged, and Hermite is chosen before the first is dragged
// away and a sixth added, so the curve is compared through both changes. The last click shows that
// placing works again after Clear.
const Step SESSION[] = {
    {"left click at (100, 100)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 100, 100); }},
    {"left click at (300, 100)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 300, 100); }},
    {"left click at (300, 300)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 300, 300); }},
    {"left click at (120, 380)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 120, 380); }},
    {"left click at (500, 240)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 500, 240); }},
    {"hover over (300, 300)",
     [](XSession&, EditorWindow& e, bool) {
         e.moveTo(303, 296);
         waitForGrey(e, 300, 300);
     }},
    {"drag it to (400, 220)",
     [](XSession&, EditorWindow& e, bool) {
         // press() does not move the pointer: it still rests where the hover step left it, with
         // the point selected.
         e.press(LEFT, 303, 296);
         e.moveTo(350, 250);
         e.moveTo(400, 220);
         // The point jumps to the pointer and keeps no grab offset: taken 3 right of and 4 above
         // its centre, it is still expected at exactly (400, 220).
         ASSERT_TRUE(e.waitForFrame(
             [&](const PixelImage& f) { return squareAt(f, e.device(400), e.device(220), e.scale()); }));
         e.release(LEFT, 400, 220);
         e.settled();
     }},
    {"middle click at (50, 450)",
     [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, MIDDLE, 50, 450); }},
    {"Hermite from the menu", [](XSession& x, EditorWindow& e, bool w) { choose(x, e, w, 0); }},
    {"hover over (100, 100)",
     [](XSession&, EditorWindow& e, bool) {
         e.moveTo(98, 104);
         waitForGrey(e, 100, 100);
     }},
    {"drag it out of the window to (-30, 520)",
     [](XSession&, EditorWindow& e, bool) {
         e.press(LEFT, 98, 104);
         e.moveTo(40, 300);
         e.moveTo(-30, 520);
         // X keeps sending events to the window where the button went down, so this release
         // outside the 640 by 480 area still sets the title "-30 520".
         e.release(LEFT, -30, 520);
         e.settled();
     }},
    {"left click at (560, 400)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 560, 400); }},
    {"Clear from the menu", [](XSession& x, EditorWindow& e, bool w) { choose(x, e, w, 1); }},
    {"left click at (200, 200)", [](XSession&, EditorWindow& e, bool) { clickAndSettle(e, LEFT, 200, 200); }},
};

}  // namespace

// The number of snapshots a complete play yields; fewer mean that the start or a step failed.
size_t sessionLength() { return std::size(SESSION); }

std::vector<Snapshot> playSession(XSession& x, const std::vector<std::string>& command,
                                  std::chrono::milliseconds startTimeout, bool windowsMenu, double scale) {
    std::vector<Snapshot> snapshots;
    EditorWindow e(x, command, startTimeout, scale);
    if (!e.started()) {
        return snapshots;
    }
    for (const Step& step : SESSION) {
        SCOPED_TRACE(step.what);
        step.play(x, e, windowsMenu);
        // A failed ASSERT in a helper returns from that helper only, so the loop has to ask. The
        // failed step gets no snapshot.
        if (::testing::Test::HasFatalFailure()) {
            break;
        }
        // grab() leaves the pointer alone, so a highlight lasts into the drag step that follows.
        snapshots.push_back({e.title(), e.grab()});
    }
    return snapshots;
}

namespace {
// Searches the 3 by 3 block centred on (x, y), so the pixel itself and its diagonals count as
// near.
bool colourNear(const PixelImage& frame, int x, int y, Rgb colour) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (sameColour(frame.at(x + dx, y + dy), colour)) {
                return true;
            }
        }
    }
    return false;
}

// Differing pixels that are not a line pixel one off.
int unexplainedPixels(const PixelImage& a, const PixelImage& b) {
    int unexplained = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Rgb ca = a.at(x, y);
            const Rgb cb = b.at(x, y);
            // Both directions must hold. A green pixel moved from row 10 to 11 on white passes, as
            // each frame has the other's colour next to it; a red dot missing from b does not, as
            // b has no red nearby.
            if (!sameColour(ca, cb) && (!colourNear(b, x, y, ca) || !colourNear(a, x, y, cb))) {
                ++unexplained;
            }
        }
    }
    return unexplained;
}
}  // namespace

std::vector<int> expectIdenticalSessions(const std::vector<Snapshot>& reference, const std::vector<Snapshot>& other,
                                         const std::string& otherName, int linePixelsOff) {
    std::vector<int> counts;
    // Stops at the shorter play without reporting the difference in length.
    for (size_t i = 0; i < reference.size() && i < other.size(); ++i) {
        EXPECT_EQ(other[i].title, reference[i].title) << "after " << SESSION[i].what;
        const int differing = other[i].frame.differingPixels(reference[i].frame);
        counts.push_back(differing);
        // With linePixelsOff at 0 only identical frames agree. A negative count never does, and
        // the neighbour search runs only for counts within the limit.
        const bool agree = differing == 0 || (differing > 0 && differing <= linePixelsOff &&
                                              unexplainedPixels(other[i].frame, reference[i].frame) == 0);
        EXPECT_TRUE(agree) << "after " << SESSION[i].what << ": " << differing << " pixels differ";
        // Frames within the tolerance are saved too, so files can exist for a step that passed.
        if (differing != 0) {
            const std::string stem = "/tmp/hermite-differential-" + std::to_string(i);
            reference[i].frame.save((stem + "-reference.ppm").c_str());
            other[i].frame.save((stem + "-" + otherName + ".ppm").c_str());
            if (!agree) {
                ADD_FAILURE() << "frames saved as " << stem << "-reference.ppm and -" << otherName << ".ppm";
            }
        }
    }
    return counts;
}
