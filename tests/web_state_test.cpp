// The page's questions about the pick rule (src/app/web_state.h): where a
// hover takes a point, and what covers a point it cannot take. A table of
// the cases the page meets, then random small sets of points against a
// brute-force search through hitTest.
#include "app/web_state.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Stored as given, not through appendPoint: a state may hold positions that
// are not whole pixels, or beyond the int range, and the answers stay sound.
EditorState stateOf(const std::vector<ControlPoint>& points) {
    EditorState state;
    for (const ControlPoint& p : points) {
        state.points[state.pointCount++] = p;
    }
    return state;
}

struct Case {
    const char* what;
    std::vector<ControlPoint> points;
    int index;
    std::optional<PointerPixel> place;
    int covered;
};

std::string describe(const std::optional<PointerPixel>& place) {
    if (!place) {
        return "no place";
    }
    return "(" + std::to_string(place->x) + ", " + std::to_string(place->y) + ")";
}

constexpr double BIG = INT_MAX;
constexpr double SMALL = INT_MIN;

const std::vector<Case> CASES = {
    {"a lone point: the point itself", {{100, 100}}, 0, PointerPixel{100, 100}, NOT_COVERED},
    {"a later point does not matter", {{100, 100}, {101, 100}}, 0, PointerPixel{100, 100}, NOT_COVERED},
    {"boxes overlapping sideways: the nearest free column",
     {{100, 100}, {105, 100}},
     1,
     PointerPixel{111, 100},
     NOT_COVERED},
    {"boxes overlapping at a corner: of the equally near, the upper",
     {{100, 100}, {105, 105}},
     1,
     PointerPixel{111, 105},
     NOT_COVERED},
    {"an earlier point between pixels leaves one column free",
     {{100.5, 100.5}, {100, 100}},
     1,
     PointerPixel{90, 100},
     NOT_COVERED},
    {"fully covered by an earlier point: its index",
     {{300, 300}, {100, 100}, {100.5, 100.5}},
     2,
     std::nullopt,
     1},
    {"coincident points: the later has no place", {{300, 300}, {100, 100}, {100, 100}}, 2, std::nullopt, 1},
    {"coincident points: index 0 is never covered",
     {{100, 100}, {100, 100}},
     0,
     PointerPixel{100, 100},
     NOT_COVERED},
    {"covered by two earlier points, the first holding it",
     {{300, 300}, {95, 100}, {115, 100}, {105, 100}},
     3,
     std::nullopt,
     1},
    {"covered by two earlier points, neither holding it: 0",
     {{300, 300}, {90, 100}, {111, 100}, {100.5, 100.5}},
     3,
     std::nullopt,
     0},
    {"an earlier point exactly 10 above: the row below the point is free",
     {{100, 90}, {100, 100}},
     1,
     PointerPixel{100, 101},
     NOT_COVERED},
    {"an earlier point exactly 10 below: the point's own row is free",
     {{100, 110}, {100, 100}},
     1,
     PointerPixel{100, 100},
     NOT_COVERED},
    {"an earlier point 1 above: only the bottom row is free",
     {{100, 99}, {100, 100}},
     1,
     PointerPixel{100, 110},
     NOT_COVERED},
    {"an earlier point 1 below: only the top row is free",
     {{100, 101}, {100, 100}},
     1,
     PointerPixel{100, 91},
     NOT_COVERED},
    {"an earlier point exactly 10 left: the left edge is closed",
     {{90, 100}, {100, 100}},
     1,
     PointerPixel{101, 100},
     NOT_COVERED},
    {"an earlier point exactly 10 right: the right edge is closed",
     {{110, 100}, {100, 100}},
     1,
     PointerPixel{99, 100},
     NOT_COVERED},
    {"exactly 20 apart: no overlap", {{100, 80}, {100, 100}}, 1, PointerPixel{100, 100}, NOT_COVERED},
    {"the first point holding it 10 below misses by the open edge",
     {{100, 110}, {100, 100}, {100, 100}},
     2,
     std::nullopt,
     1},
    {"the first point holding it 10 above holds it by the closed edge",
     {{100, 90}, {100, 100}, {100, 100}},
     2,
     std::nullopt,
     0},
    {"between pixels across: of the equally near, the left",
     {{100.5, 100}},
     0,
     PointerPixel{100, 100},
     NOT_COVERED},
    {"between pixels down: of the equally near, the upper",
     {{100, 100.5}},
     0,
     PointerPixel{100, 100},
     NOT_COVERED},
    {"negative coordinates", {{-300, -5000}}, 0, PointerPixel{-300, -5000}, NOT_COVERED},
    {"overlap at negative coordinates", {{-50, -50}, {-45, -50}}, 1, PointerPixel{-39, -50}, NOT_COVERED},
    {"far beyond the window", {{70000, -70000}}, 0, PointerPixel{70000, -70000}, NOT_COVERED},
    {"at the largest int", {{BIG, BIG}}, 0, PointerPixel{INT_MAX, INT_MAX}, NOT_COVERED},
    {"at the smallest int", {{SMALL, SMALL}}, 0, PointerPixel{INT_MIN, INT_MIN}, NOT_COVERED},
    {"near the largest int beside an earlier point",
     {{BIG, 0}, {BIG - 5, 0}},
     1,
     PointerPixel{INT_MAX - 11, 0},
     NOT_COVERED},
    {"free pixels only beyond the int range: none a pointer reaches",
     {{BIG - 10, 0}, {BIG, 0}},
     1,
     std::nullopt,
     0},
    {"a position beyond the int range", {{1e10, 0}}, 0, std::nullopt, 0},
    {"not a number", {{NAN, 0}}, 0, std::nullopt, 0},
    {"an index past the table's end", {{100, 100}, {200, 200}}, 2, std::nullopt, NO_SUCH_POINT},
    {"a negative index", {{100, 100}}, -1, std::nullopt, NO_SUCH_POINT},
    {"no points", {}, 0, std::nullopt, NO_SUCH_POINT},
};

TEST(PickPlace, AnswersTheTable) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const EditorState state = stateOf(c.points);
        const std::optional<PointerPixel> place = hoverPlace(state, c.index);
        EXPECT_EQ(place.has_value(), c.place.has_value()) << describe(place);
        if (place && c.place) {
            EXPECT_EQ(place->x, c.place->x) << describe(place);
            EXPECT_EQ(place->y, c.place->y) << describe(place);
            EXPECT_EQ(hitTest(state, place->x, place->y), c.index);
        }
        EXPECT_EQ(coveringPoint(state, c.index), c.covered);
    }
}

TEST(PickPlace, ReadsNothingPastTheStoredPoints) {
    // A full table, and the stale entries a clear leaves at zero: an index
    // at or past the count names no point, whatever the table holds there.
    EditorState state;
    for (int i = 0; i < MAX_POINTS; ++i) {
        ASSERT_TRUE(appendPoint(state, 100, 100));
    }
    EXPECT_FALSE(hoverPlace(state, MAX_POINTS));
    EXPECT_EQ(coveringPoint(state, MAX_POINTS), NO_SUCH_POINT);
    EXPECT_EQ(coveringPoint(state, MAX_POINTS - 1), 0);
    EXPECT_EQ(coveringPoint(state, INT_MAX), NO_SUCH_POINT);
    EXPECT_EQ(coveringPoint(state, INT_MIN), NO_SUCH_POINT);
    clearPoints(state);
    EXPECT_FALSE(hoverPlace(state, 0));
    EXPECT_EQ(coveringPoint(state, 0), NO_SUCH_POINT);
}

double squaredDistance(const ControlPoint& p, int x, int y) {
    const double dx = x - p.x;
    const double dy = y - p.y;
    return dx * dx + dy * dy;
}

// Whole pixels mostly, as the editor stores them; now and then a half, as a
// state may hold; close together, so that boxes overlap often.
rc::Gen<ControlPoint> nearbyPoint() {
    const auto coordinate = rc::gen::weightedOneOf<double>(
        {{4, rc::gen::cast<double>(rc::gen::inRange(-15, 36))},
         {1, rc::gen::map(rc::gen::inRange(-30, 72), [](int halves) { return halves / 2.0; })}});
    return rc::gen::apply([](double x, double y) { return ControlPoint{x, y}; }, coordinate, coordinate);
}

// Most points a step from an earlier one, across, on or just inside the
// box's edges, so that a point is often covered, by one earlier point or by
// several together.
std::vector<ControlPoint> pointsForPicking() {
    const int count = *rc::gen::inRange(1, 7);
    std::vector<ControlPoint> points;
    const auto step = rc::gen::weightedElement<int>({{6, 0},
                                                     {2, -1},
                                                     {2, 1},
                                                     {1, -21},
                                                     {1, -20},
                                                     {1, -11},
                                                     {1, -10},
                                                     {1, -9},
                                                     {1, 9},
                                                     {1, 10},
                                                     {1, 11},
                                                     {1, 20},
                                                     {1, 21}});
    for (int i = 0; i < count; ++i) {
        if (i > 0 && *rc::gen::weightedElement<bool>({{3, true}, {1, false}})) {
            const ControlPoint& from = points[*rc::gen::inRange(0, i)];
            points.push_back({from.x + *step, from.y + *step});
        } else {
            points.push_back(*nearbyPoint());
        }
    }
    return points;
}

RC_GTEST_PROP(PickPlace, IsTheNearestPixelThatHitTestGivesTheIndex, ()) {
    const EditorState state = stateOf(pointsForPicking());
    // The last point, the most often covered, half the time.
    const int index = *rc::gen::weightedOneOf<int>(
        {{1, rc::gen::just(state.pointCount - 1)}, {1, rc::gen::inRange(0, state.pointCount)}});
    const ControlPoint& point = state.points[index];
    const std::optional<PointerPixel> place = hoverPlace(state, index);
    if (place) {
        RC_ASSERT(hitTest(state, place->x, place->y) == index);
    }
    // Every pixel about the box, wider than it, in the order rows from the
    // top, then columns from the left: none that hitTest gives the index is
    // nearer than the place, or as near and found before it.
    const int left = static_cast<int>(std::floor(point.x)) - PICK_HALF_SIZE - 2;
    const int top = static_cast<int>(std::floor(point.y)) - PICK_HALF_SIZE - 2;
    for (int y = top; y <= top + 2 * PICK_HALF_SIZE + 5; ++y) {
        for (int x = left; x <= left + 2 * PICK_HALF_SIZE + 5; ++x) {
            if (hitTest(state, x, y) != index) {
                continue;
            }
            RC_ASSERT(place.has_value());
            const double distance = squaredDistance(point, x, y);
            const double best = squaredDistance(point, place->x, place->y);
            RC_ASSERT(distance >= best);
            if (distance == best) {
                RC_ASSERT(y > place->y || (y == place->y && x >= place->x));
            }
        }
    }
    const int covered = coveringPoint(state, index);
    if (place) {
        RC_ASSERT(covered == NOT_COVERED);
        return;
    }
    RC_ASSERT(index > 0);
    int first = 0;
    for (int j = 0; j < index; ++j) {
        if (isInPickBox(state.points[j], point)) {
            first = j;
            break;
        }
    }
    RC_ASSERT(covered == first);
}

}  // namespace
