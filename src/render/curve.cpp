/*
 * Evaluates single curve samples with freshly computed weights, and draws the editor's whole curve
 * by passing the shared sampler's vertices straight to GL.
 */
#include "render/curve.h"

#include "app/toolkit.h"

ControlPoint hermiteSample(const ControlPoint* points, int count, int segment, int sample) {
    return evaluateSegment(hermiteSegment(points, count, segment),
                           hermiteBasis(sample / static_cast<double>(SAMPLES_PER_SEGMENT)));
}

void drawHermite() {
    glColor3f(0.88f, 0.13f, 0.38f);
    glBegin(GL_LINE_STRIP);
    traceHermite(editor.points, editor.pointCount, [](double x, double y) { glVertex2d(x, y); });
    glEnd();
}
