// The editor's whole model: the placed control points, the point under the
// pointer, the drawing mode and the window size. One instance, `editor`, lives
// for the whole process; the functions here are the only ways it changes, and
// they take the state as a parameter so tests can drive a state of their own.
#pragma once

struct ControlPoint {
    double x;  // window pixels, 0 at the left edge
    double y;  // window pixels, 0 at the top edge, growing downward
};

constexpr int MAX_POINTS = 100;
constexpr int PICK_HALF_SIZE = 10;

// The modes double as the values of the two menu items.
constexpr int MODE_NONE = -1;
constexpr int MODE_HERMITE = 2;
constexpr int MODE_CLEAR = 3;

constexpr int INITIAL_WINDOW_WIDTH = 640;
constexpr int INITIAL_WINDOW_HEIGHT = 480;

struct EditorState {
    ControlPoint points[MAX_POINTS] = {};
    int pointCount = 0;
    int selectedPoint = -1;  // may go stale after a clear until the next hover test
    int drawMode = MODE_NONE;
    int windowWidth = INITIAL_WINDOW_WIDTH;
    int windowHeight = INITIAL_WINDOW_HEIGHT;
};

extern EditorState editor;

// True when selectedPoint names a point that is stored now, not one from
// before a clear.
bool hasStoredSelection(const EditorState& state);

// Appends (x, y); a full table is left as it is. Returns whether it appended.
bool appendPoint(EditorState& state, int x, int y);

// Moves the selected point to (x, y) when the selection names a stored point.
bool moveSelectedPoint(EditorState& state, int x, int y);

// The pick box is half-open in y: a pointer exactly PICK_HALF_SIZE above the
// centre misses, one exactly PICK_HALF_SIZE below, left or right hits.
bool isInPickBox(const ControlPoint& point, int x, int y);

// The same box about a position that need not be a pixel, such as another
// point's own, which the page asks about when it tells what covers a point.
bool isInPickBox(const ControlPoint& point, const ControlPoint& at);

// Index of the first stored point whose pick box holds (x, y), else -1, so
// the earliest placed point wins where boxes overlap.
int hitTest(const EditorState& state, int x, int y);

// Sets the mode for a menu value; values that are not menu items are ignored.
bool selectMode(EditorState& state, int value);

// Empties the table back to zeros and ends the mode; the selection stays.
void clearPoints(EditorState& state);

void recordWindowSize(EditorState& state, int width, int height);

// Room for any two ints: "-2147483648 -2147483648" and the terminator.
constexpr int TITLE_CAPACITY = 24;

// Writes "x y" into title and returns its length; the capacity fits any two
// ints, so the text is never cut and never overruns.
int formatTitle(char (&title)[TITLE_CAPACITY], int x, int y);
