#include "editor/editor.h"

EditorState editor;

bool hasStoredSelection(const EditorState& state) {
    return state.selectedPoint >= 0 && state.selectedPoint < state.pointCount;
}

bool appendPoint(EditorState& state, int x, int y) {
    if (state.pointCount >= MAX_POINTS) {
        return false;
    }
    state.points[state.pointCount] = {static_cast<double>(x), static_cast<double>(y)};
    ++state.pointCount;
    return true;
}

bool moveSelectedPoint(EditorState& state, int x, int y) {
    if (!hasStoredSelection(state)) {
        return false;
    }
    state.points[state.selectedPoint] = {static_cast<double>(x), static_cast<double>(y)};
    return true;
}

bool isInPickBox(const ControlPoint& point, int x, int y) {
    // The int pointer position widens exactly, so no sum can overflow.
    return isInPickBox(point, ControlPoint{static_cast<double>(x), static_cast<double>(y)});
}

bool isInPickBox(const ControlPoint& point, const ControlPoint& at) {
    const double px = point.x;
    const double py = point.y;
    return px - PICK_HALF_SIZE <= at.x && at.x <= px + PICK_HALF_SIZE && py - PICK_HALF_SIZE < at.y &&
           at.y <= py + PICK_HALF_SIZE;
}

int hitTest(const EditorState& state, int x, int y) {
    for (int i = 0; i < state.pointCount; ++i) {
        if (isInPickBox(state.points[i], x, y)) {
            return i;
        }
    }
    return -1;
}

bool selectMode(EditorState& state, int value) {
    if (value != MODE_HERMITE && value != MODE_CLEAR) {
        return false;
    }
    state.drawMode = value;
    return true;
}

void clearPoints(EditorState& state) {
    for (int i = 0; i < state.pointCount; ++i) {
        state.points[i] = {0.0, 0.0};
    }
    state.pointCount = 0;
    state.drawMode = MODE_NONE;
}

void recordWindowSize(EditorState& state, int width, int height) {
    state.windowWidth = width;
    state.windowHeight = height;
}

namespace {

// An int in decimal, as "%d" writes it, from `at`; returns the end. Digit by
// digit: std::to_chars's tables and helpers were some 370 bytes of the web
// page's program, gzip'd (and snprintf, before them, most of it).
char* writeDecimal(char* at, int value) {
    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0) {
        *at++ = '-';
        magnitude = 0u - magnitude;
    }
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) {
        *at++ = digits[--count];
    }
    return at;
}

}  // namespace

// At most 11 characters a number, so the capacity holds both and the space.
int formatTitle(char (&title)[TITLE_CAPACITY], int x, int y) {
    char* end = writeDecimal(title, x);
    *end++ = ' ';
    end = writeDecimal(end, y);
    *end = '\0';
    return static_cast<int>(end - title);
}
