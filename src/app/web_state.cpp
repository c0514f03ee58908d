// The browser's window on the editor: its state as one small record for
// the page, which says what each action did (its status line) and lists the
// points as text, and the pick rule's answers the page needs for a Move
// button. The page reads the record after every callback it makes; the
// editor and the toolkit layer know nothing of it. The plain part also
// builds natively, for its tests.
#include "app/web_state.h"

#include <climits>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
bool namesStoredPoint(const EditorState& state, int index) {
    return index >= 0 && index < state.pointCount && index < MAX_POINTS;
}
}  // namespace

std::optional<PointerPixel> hoverPlace(const EditorState& state, int index) {
    if (!namesStoredPoint(state, index)) {
        return std::nullopt;
    }
    const ControlPoint& point = state.points[index];
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return std::nullopt;
    }
    // The box's pixels, closed in x and open at the top, cut to the int
    // range that a pointer, and hitTest, can reach; the rule itself is
    // hitTest's.
    const double left = std::fmax(std::ceil(point.x - PICK_HALF_SIZE), INT_MIN);
    const double right = std::fmin(std::floor(point.x + PICK_HALF_SIZE), INT_MAX);
    const double top = std::fmax(std::floor(point.y - PICK_HALF_SIZE) + 1, INT_MIN);
    const double bottom = std::fmin(std::floor(point.y + PICK_HALF_SIZE), INT_MAX);
    if (left > right || top > bottom) {
        return std::nullopt;  // the whole box lies beyond the int range
    }
    std::optional<PointerPixel> best;
    double bestDistance = INFINITY;
    // long long, so that the step past INT_MAX ends the loop without overflow.
    for (auto y = static_cast<long long>(top); y <= static_cast<long long>(bottom); ++y) {
        for (auto x = static_cast<long long>(left); x <= static_cast<long long>(right); ++x) {
            const double dx = static_cast<double>(x) - point.x;
            const double dy = static_cast<double>(y) - point.y;
            const double distance = dx * dx + dy * dy;
            // Strictly nearer only: a tie keeps the pixel found first.
            if (distance < bestDistance &&
                hitTest(state, static_cast<int>(x), static_cast<int>(y)) == index) {
                best = PointerPixel{static_cast<int>(x), static_cast<int>(y)};
                bestDistance = distance;
            }
        }
    }
    return best;
}

int coveringPoint(const EditorState& state, int index) {
    if (!namesStoredPoint(state, index)) {
        return NO_SUCH_POINT;
    }
    if (hoverPlace(state, index)) {
        return NOT_COVERED;
    }
    for (int j = 0; j < index; ++j) {
        if (isInPickBox(state.points[j], state.points[index])) {
            return j;
        }
    }
    return 0;
}

#ifdef __EMSCRIPTEN__
namespace {
// pointCount, the stored selection (-1 for none, also when the selection is
// stale after a clear), the selection as the editor holds it, drawMode,
// MAX_POINTS, then x and y of each stored point.
constexpr int RECORD_HEADER = 5;
double record[RECORD_HEADER + 2 * MAX_POINTS];
// x and y of the last hover place found, in the view the page already reads.
double place[2];
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const double* webEditorState() {
    record[0] = editor.pointCount;
    record[1] = hasStoredSelection(editor) ? editor.selectedPoint : -1;
    record[2] = editor.selectedPoint;
    record[3] = editor.drawMode;
    record[4] = MAX_POINTS;
    for (int i = 0; i < editor.pointCount; ++i) {
        record[RECORD_HEADER + 2 * i] = editor.points[i].x;
        record[RECORD_HEADER + 2 * i + 1] = editor.points[i].y;
    }
    return record;
}

// The record of x and y where a hover takes point `index`, or null (0) where
// none does.
extern "C" EMSCRIPTEN_KEEPALIVE const double* webPlaceOn(int index) {
    const std::optional<PointerPixel> on = hoverPlace(editor, index);
    if (!on) {
        return nullptr;
    }
    place[0] = on->x;
    place[1] = on->y;
    return place;
}

extern "C" EMSCRIPTEN_KEEPALIVE int webCoveredBy(int index) { return coveringPoint(editor, index); }
#endif
