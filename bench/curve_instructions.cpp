// Computes the 100-point curve a given number of times, for counting
// instructions under callgrind: the difference between two runs with
// different counts is the sampler's own cost, free of start-up.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "point_set.h"
#include "render/curve.h"

namespace {
// Kept out of line so that the work cannot be folded into main.
__attribute__((noinline)) void traceInto(const ControlPoint* points, std::vector<ControlPoint>& out) {
    ControlPoint* next = out.data();
    traceHermite(points, MAX_POINTS, [&next](double x, double y) { *next++ = {x, y}; });
}
}  // namespace

int main(int argc, char** argv) {
    const long repetitions = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    const auto points = benchmarkPoints();
    std::vector<ControlPoint> out(curveVertexCount(MAX_POINTS));
    double checksum = 0.0;
    for (long r = 0; r < repetitions; ++r) {
        traceInto(points.data(), out);
        checksum += out[static_cast<size_t>(r) % out.size()].x;
    }
    std::printf("%ld curves of %d samples, checksum %.17g\n", repetitions, curveVertexCount(MAX_POINTS),
                checksum);
    return 0;
}
