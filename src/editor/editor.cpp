#include "editor/editor.h"

#include <charconv>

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

// std::to_chars writes exactly what "%d %d" would, without printf's float
// and wide-character machinery, which was most of the web build's program.
int formatTitle(char (&title)[TITLE_CAPACITY], int x, int y) {
    char* const last = &title[TITLE_CAPACITY - 1];  // the terminator's place
    char* end = std::to_chars(title, last, x).ptr;
    *end++ = ' ';
    end = std::to_chars(end, last, y).ptr;
    *end = '\0';
    return static_cast<int>(end - title);
}
