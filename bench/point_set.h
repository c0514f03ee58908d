// The fixed 100-point set every curve measurement uses, spread over a
// 640 x 480 window by a small linear congruential generator so that every
// build and machine gets the same points.
#pragma once

#include <array>
#include <cstdint>

#include "editor/editor.h"

inline std::array<ControlPoint, MAX_POINTS> benchmarkPoints() {
    std::array<ControlPoint, MAX_POINTS> points{};
    std::uint32_t state = 20261215u;
    auto next = [&state](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % range);
    };
    for (ControlPoint& p : points) {
        p = {static_cast<double>(10 + next(620)), static_cast<double>(10 + next(460))};
    }
    return points;
}
