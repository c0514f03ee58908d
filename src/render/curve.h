// The Hermite curve through the control points: a piecewise cubic whose
// tangents are the full difference of each point's neighbours (one-sided at
// the two ends), sampled SAMPLES_PER_SEGMENT times a segment and never at
// t = 1, so the polyline stops one sample short of the last point.
#pragma once

#include <array>

#include "editor/editor.h"

constexpr int SAMPLES_PER_SEGMENT = 150;

struct HermiteBasis {
    double h00;  // weight of the segment's start point
    double h10;  // weight of the start tangent
    double h01;  // weight of the end point
    double h11;  // weight of the end tangent
};

// The four basis weights at t, each evaluated in one fixed order so that
// every build rounds them to the same bits.
constexpr HermiteBasis hermiteBasis(double t) {
    return {
        ((2.0 * t) * t) * t - (3.0 * t) * t + 1.0,
        ((t * t) * t - (2.0 * t) * t) + t,
        ((-2.0 * t) * t) * t + (3.0 * t) * t,
        (t * t) * t - t * t,
    };
}

using HermiteBasisTable = std::array<HermiteBasis, SAMPLES_PER_SEGMENT>;

constexpr HermiteBasisTable makeHermiteBasisTable() {
    HermiteBasisTable table{};
    for (int j = 0; j < SAMPLES_PER_SEGMENT; ++j) {
        table[j] = hermiteBasis(j / static_cast<double>(SAMPLES_PER_SEGMENT));
    }
    return table;
}

// The weights of every sample of a segment, worked out by the compiler with
// the same IEEE rounding as at run time; every segment of every frame reuses
// them instead of re-deriving the same 150 values.
#ifndef __EMSCRIPTEN__
inline constexpr HermiteBasisTable HERMITE_BASIS = makeHermiteBasisTable();
#else
// The web page is weighed in bytes, and the 4.8 KB of weights were a sixth
// of its download even compressed: it works them out once as it starts, by
// the same steps. WebAssembly has no fused multiply-add, so they come out to
// the same bits. The count is read through a volatile so that the compiler
// cannot fold the table back into data.
inline const HermiteBasisTable HERMITE_BASIS = [] {
    HermiteBasisTable table{};
    const volatile int samples = SAMPLES_PER_SEGMENT;
    for (int j = 0; j < samples; ++j) {
        table[j] = hermiteBasis(j / static_cast<double>(SAMPLES_PER_SEGMENT));
    }
    return table;
}();
#endif

// Number of vertices on the curve through count points.
constexpr int curveVertexCount(int count) { return count < 2 ? 0 : SAMPLES_PER_SEGMENT * (count - 1); }

// Segment i runs from P[i] to P[i+1]. Its tangents are the full difference
// of the neighbours, one-sided at the ends of the curve, so segment i ends
// with the tangent that segment i+1 starts with.
struct HermiteSegment {
    ControlPoint start;
    ControlPoint end;
    ControlPoint startTangent;
    ControlPoint endTangent;
};

// Requires 0 <= i < count - 1.
inline HermiteSegment hermiteSegment(const ControlPoint* points, int count, int i) {
    const ControlPoint& start = points[i];
    const ControlPoint& end = points[i + 1];
    const ControlPoint& beforeStart = points[i == 0 ? i : i - 1];
    const ControlPoint& afterEnd = points[i + 2 == count ? i + 1 : i + 2];
    return {start,
            end,
            {end.x - beforeStart.x, end.y - beforeStart.y},
            {afterEnd.x - start.x, afterEnd.y - start.y}};
}

inline ControlPoint evaluateSegment(const HermiteSegment& s, const HermiteBasis& b) {
    return {((b.h00 * s.start.x + b.h10 * s.startTangent.x) + b.h01 * s.end.x) + b.h11 * s.endTangent.x,
            ((b.h00 * s.start.y + b.h10 * s.startTangent.y) + b.h01 * s.end.y) + b.h11 * s.endTangent.y};
}

// Calls emit(x, y) for every curve vertex in order. Inline, so that the frame
// and the tests share one sampler with no call per vertex.
template <typename Emit>
void traceHermite(const ControlPoint* points, int count, Emit&& emit) {
    for (int i = 0; i + 1 < count; ++i) {
        const HermiteSegment segment = hermiteSegment(points, count, i);
        for (const HermiteBasis& basis : HERMITE_BASIS) {
            const ControlPoint p = evaluateSegment(segment, basis);
            emit(p.x, p.y);
        }
    }
}

// Sample `sample` of segment `segment`, from the basis evaluated afresh at
// t = sample / SAMPLES_PER_SEGMENT (0 <= segment < count - 1).
ControlPoint hermiteSample(const ControlPoint* points, int count, int segment, int sample);

// Adds the curve through the editor's points to the frame as one line strip.
void drawHermite();
