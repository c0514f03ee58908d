// The browser only: the editor's state as one small record for the page,
// which says what each action did (its status line) and lists the points as
// text. The page reads the record after every callback it makes; the editor
// and the toolkit layer know nothing of it.
#include <emscripten.h>

#include "editor/editor.h"

namespace {
// pointCount, the stored selection (-1 for none, also when the selection is
// stale after a clear), the selection as the editor holds it, drawMode,
// MAX_POINTS, then x and y of each stored point.
constexpr int RECORD_HEADER = 5;
double record[RECORD_HEADER + 2 * MAX_POINTS];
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
