#include "render/frame.h"

#include "app/toolkit.h"
#include "editor/editor.h"
#include "render/curve.h"

namespace {
constexpr float POINT_SIZE = 10.0f;

// The point size is the one size GL takes in device pixels rather than
// drawing units.
float pointScale = 1.0f;

void drawSelectionSquare(int x, int y) {
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_QUADS);
    glVertex2i(x - PICK_HALF_SIZE, y - PICK_HALF_SIZE);
    glVertex2i(x - PICK_HALF_SIZE, y + PICK_HALF_SIZE);
    glVertex2i(x + PICK_HALF_SIZE, y + PICK_HALF_SIZE);
    glVertex2i(x + PICK_HALF_SIZE, y - PICK_HALF_SIZE);
    glEnd();
}

void drawControlPoints() {
    for (int i = 0; i < editor.pointCount; ++i) {
        // Stored positions are whole pixels, so the conversion moves nothing.
        const int x = static_cast<int>(editor.points[i].x);
        const int y = static_cast<int>(editor.points[i].y);
        if (i == editor.selectedPoint) {
            drawSelectionSquare(x, y);
        }
        glColor3f(0.0f, 0.0f, 0.0f);
        glBegin(GL_POINTS);
        glVertex2i(x, y);
        glEnd();
    }
}

void drawControlPolygon() {
    glColor3f(0.1f, 0.5f, 0.3f);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < editor.pointCount; ++i) {
        glVertex2d(editor.points[i].x, editor.points[i].y);
    }
    glEnd();
}
}  // namespace

void setPointScale(double scale) { pointScale = static_cast<float>(scale); }

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glPointSize(POINT_SIZE * pointScale);
    drawControlPoints();
    drawControlPolygon();
    switch (editor.drawMode) {
    case MODE_HERMITE:
        drawHermite();
        break;
    case MODE_CLEAR:
        // The one place a frame changes the model: a pending clear is carried
        // out here, wiping what this frame drew so far.
        glClear(GL_COLOR_BUFFER_BIT);
        clearPoints(editor);
        break;
    default:
        break;
    }
    glFlush();
    glutSwapBuffers();
}
