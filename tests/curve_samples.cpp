// Prints every sample of the curve through a fixed set of points, each
// coordinate as the exact bits of its double, one sample a line: run on two
// machines, the outputs must be identical if the curve rounds the same way
// on both (the cross-build tests compare amd64's with ARM's under qemu).
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "render/curve.h"

namespace {
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}  // namespace

int main() {
    // Far apart and close together, coincident neighbours, a sharp turn,
    // and coordinates at and beyond the window.
    const ControlPoint points[] = {{100, 100}, {250, 100}, {200, 200}, {200, 200}, {37, 411},
                                   {639, 0},   {-30, 520}, {320, 241}, {321, 239}, {65535, -32768}};
    const int count = static_cast<int>(sizeof points / sizeof points[0]);
    int samples = 0;
    traceHermite(points, count, [&](double x, double y) {
        std::printf("%016" PRIx64 " %016" PRIx64 "\n", bitsOf(x), bitsOf(y));
        ++samples;
    });
    return samples == curveVertexCount(count) ? 0 : 1;
}
