// State rules of the editor model, without a window.
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Checks the editor's state rules through direct calls on EditorState values: placing, moving and
// clearing points, changing the mode, picking a point and formatting the title. Tests build their
// own states, so none depends on another. Two fields tie the rules together: pointCount says how
// many table entries hold points, and selectedPoint names the one to move and may outlast it. Edge
// values sit in case tables checked with EXPECT, so one bad row does not hide the rest.
EditorState withPoints(std::initializer_list<ControlPoint> points) {
    EditorState state;
    for (const ControlPoint& p : points) {
        // appendPoint takes whole pixels, so a fraction in the list would be cut (7.9 becomes 7).
        // Its result is ignored: a list longer than MAX_POINTS would lose its tail unnoticed.
        appendPoint(state, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    return state;
}

TEST(EditorState, StartsEmptyWithNoSelectionAndTheFirstWindowSize) {
    const EditorState state;
    EXPECT_EQ(state.pointCount, 0);
    EXPECT_EQ(state.selectedPoint, -1);
    EXPECT_EQ(state.drawMode, MODE_NONE);
    EXPECT_EQ(state.windowWidth, 640);
    EXPECT_EQ(state.windowHeight, 480);
    // Walks the whole table, not just the first pointCount entries.
    for (const ControlPoint& p : state.points) {
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
    }
}

TEST(EditorState, AppendKeepsPlacingOrderAndAllowsCoincidentPoints) {
    EditorState state = withPoints({{120, 45}, {7, 9}, {7, 9}});
    ASSERT_EQ(state.pointCount, 3);
    EXPECT_EQ(state.points[0].x, 120.0);
    EXPECT_EQ(state.points[0].y, 45.0);
    EXPECT_EQ(state.points[1].x, state.points[2].x);
    EXPECT_EQ(state.points[1].y, state.points[2].y);
}

TEST(EditorState, AppendStopsAtTheTableLimitWithoutTouchingWhatIsStored) {
    EditorState state;
    for (int i = 0; i < MAX_POINTS; ++i) {
        // Using i and 2 * i gives each entry its own values, so an overwritten one would show in
        // the comparison below.
        ASSERT_TRUE(appendPoint(state, i, 2 * i));
    }
    const EditorState full = state;
    EXPECT_FALSE(appendPoint(state, 999, 999));
    EXPECT_EQ(state.pointCount, MAX_POINTS);
    // Comparing the bytes covers the count, selection, mode and window size along with the table.
    EXPECT_EQ(std::memcmp(&state, &full, sizeof state), 0);
}

TEST(EditorState, MoveChangesOnlyTheSelectedStoredPoint) {
    EditorState state = withPoints({{10, 10}, {50, 50}});
    state.selectedPoint = 1;
    // Both values lie far outside the 640 by 480 window: a drag may leave it, and positions are
    // stored without clamping.
    EXPECT_TRUE(moveSelectedPoint(state, -300, 70000));
    EXPECT_EQ(state.points[1].x, -300.0);
    EXPECT_EQ(state.points[1].y, 70000.0);
    EXPECT_EQ(state.points[0].x, 10.0);
}

TEST(EditorState, MoveIgnoresNoSelectionAndAStaleOneAfterAClear) {
    EditorState state = withPoints({{10, 10}, {50, 50}});
    state.selectedPoint = -1;
    EXPECT_FALSE(moveSelectedPoint(state, 1, 1));

    // Index 1 is valid until the clear drops pointCount to 0; from then on it must be refused,
    // though it is not -1.
    state.selectedPoint = 1;
    clearPoints(state);
    EXPECT_EQ(state.selectedPoint, 1) << "a clear leaves the selection to the next hover test";
    EXPECT_FALSE(moveSelectedPoint(state, 5, 5));
    // The refused move must not write into the zeroed entry either.
    EXPECT_EQ(state.points[1].x, 0.0);
    EXPECT_EQ(state.points[1].y, 0.0);
}

TEST(EditorState, ClearZeroesTheTableEndsTheModeAndRefillsFromIndexZero) {
    EditorState state = withPoints({{10, 20}, {30, 40}, {50, 60}});
    state.drawMode = MODE_CLEAR;
    clearPoints(state);
    EXPECT_EQ(state.pointCount, 0);
    EXPECT_EQ(state.drawMode, MODE_NONE);
    for (const ControlPoint& p : state.points) {
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
    }
    appendPoint(state, 5, 6);
    EXPECT_EQ(state.points[0].x, 5.0);
    EXPECT_EQ(state.pointCount, 1);
}

TEST(EditorState, ModeTransitionsFollowTheMenu) {
    struct Case {
        int from;
        int value;
        int expected;
        bool accepted;
    };
    // Choosing the current mode again is accepted, while MODE_NONE cannot be chosen: only clearing
    // leads back to it here. A refused value leaves the mode as it was.
    const Case cases[] = {
        {MODE_NONE, MODE_HERMITE, MODE_HERMITE, true},
        {MODE_NONE, MODE_CLEAR, MODE_CLEAR, true},
        {MODE_HERMITE, MODE_CLEAR, MODE_CLEAR, true},
        {MODE_HERMITE, MODE_HERMITE, MODE_HERMITE, true},
        {MODE_CLEAR, MODE_HERMITE, MODE_HERMITE, true},  // drops the pending clear
        {MODE_NONE, MODE_NONE, MODE_NONE, false},
        {MODE_HERMITE, 0, MODE_HERMITE, false},
        {MODE_CLEAR, 1, MODE_CLEAR, false},
        {MODE_NONE, 4, MODE_NONE, false},
        {MODE_HERMITE, INT_MIN, MODE_HERMITE, false},
        {MODE_HERMITE, INT_MAX, MODE_HERMITE, false},
    };
    for (const Case& c : cases) {
        EditorState state;
        state.drawMode = c.from;
        EXPECT_EQ(selectMode(state, c.value), c.accepted) << c.from << " <- " << c.value;
        EXPECT_EQ(state.drawMode, c.expected) << c.from << " <- " << c.value;
    }
}

// For a point at (200, 100) the box takes x from 190 to 210 and y from 91 to 110. Since y grows
// downwards, the top edge that is left out is y = 90.
TEST(PickBox, IsClosedExceptAtItsTopEdge) {
    const ControlPoint p{200, 100};
    struct Case {
        int x;
        int y;
        bool hit;
    };
    const Case cases[] = {
        {200, 100, true},                     // centre
        {190, 100, true}, {189, 100, false},  // left edge inclusive
        {210, 100, true}, {211, 100, false},  // right edge inclusive
        {200, 110, true}, {200, 111, false},  // bottom edge inclusive
        {200, 91, true},  {200, 90, false},   // top edge exclusive
        {190, 91, true},  {210, 110, true},   // corners inside
        {190, 90, false}, {211, 111, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInPickBox(p, c.x, c.y), c.hit) << "(" << c.x << ", " << c.y << ")";
    }
}

// A box edge such as INT_MAX + 10 does not fit in an int, so computing it in int would overflow,
// which is undefined behaviour.
TEST(PickBox, SurvivesExtremeCoordinatesOnBothSides) {
    const ControlPoint nearMax{INT_MAX, INT_MAX};
    EXPECT_TRUE(isInPickBox(nearMax, INT_MAX, INT_MAX));
    // The farthest corner still inside: 10 to the left is included, but only 9 upwards.
    EXPECT_TRUE(isInPickBox(nearMax, INT_MAX - 10, INT_MAX - 9));
    EXPECT_FALSE(isInPickBox(nearMax, INT_MIN, INT_MIN));
    const ControlPoint nearMin{INT_MIN, INT_MIN};
    EXPECT_TRUE(isInPickBox(nearMin, INT_MIN, INT_MIN + 10));
    EXPECT_FALSE(isInPickBox(nearMin, INT_MAX, INT_MAX));
}

TEST(HitTest, TheEarliestPlacedPointWinsWhereBoxesOverlap) {
    const EditorState state = withPoints({{100, 100}, {110, 100}, {300, 300}});
    // The first two boxes share x from 100 to 110. At 105 both match and index 0 wins; at 115 only
    // index 1 does.
    EXPECT_EQ(hitTest(state, 105, 100), 0);
    EXPECT_EQ(hitTest(state, 115, 100), 1);
    EXPECT_EQ(hitTest(state, 300, 310), 2);
    EXPECT_EQ(hitTest(state, 300, 290), -1);
    // A search that ignored pointCount would find the zeroed entry 0 at this very position.
    EXPECT_EQ(hitTest(EditorState{}, 0, 0), -1) << "the zeroed table holds no points";
}

TEST(Title, IsTheTwoCoordinatesInDecimalAndNeverCut) {
    struct Case {
        int x;
        int y;
        const char* text;
    };
    // The longest title is two 11-character numbers and a space, 23 characters, so the buffer
    // needs at least 24 with the terminator.
    const Case cases[] = {
        {120, 45, "120 45"},
        {0, 0, "0 0"},
        {-32768, 32767, "-32768 32767"},
        {INT_MIN, INT_MIN, "-2147483648 -2147483648"},
        {INT_MAX, INT_MIN, "2147483647 -2147483648"},
    };
    for (const Case& c : cases) {
        char title[TITLE_CAPACITY];
        // With the buffer full of '#', a missing terminator would show up as extra characters in
        // the comparison.
        std::memset(title, '#', sizeof title);
        // The returned length leaves out the terminator, as strlen does.
        EXPECT_EQ(formatTitle(title, c.x, c.y), static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(std::string(title), c.text);
    }
}

}  // namespace
