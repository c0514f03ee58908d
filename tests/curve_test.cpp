// The curve sampler: worked values, properties every curve must have, and
// agreement with an independent interpolator.
#include "render/curve.h"

#include <gtest/gtest.h>

#include <boost/math/interpolators/cubic_hermite.hpp>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Keeps the vertices in the order they are emitted, so sample j of segment i sits at index i *
// SAMPLES_PER_SEGMENT + j. The tests below index by that rule.
std::vector<ControlPoint> traceAll(const std::vector<ControlPoint>& points) {
    std::vector<ControlPoint> samples;
    traceHermite(points.data(), static_cast<int>(points.size()), [&](double x, double y) {
        samples.push_back({x, y});
    });
    return samples;
}

// Stricter than ==: 0.0 and -0.0 differ here, while a NaN matches a NaN of the same bits.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(HermiteCurve, HasNoVerticesBelowTwoPointsAnd150PerSegment) {
    for (int n : {0, 1, 2, 3, 17, MAX_POINTS}) {
        // The points all coincide, since the vertex count depends on how many points there are and
        // not on where they lie: 17 points give 150 * 16 = 2400.
        std::vector<ControlPoint> points(n, ControlPoint{3, 4});
        EXPECT_EQ(static_cast<int>(traceAll(points).size()), curveVertexCount(n)) << n;
        EXPECT_EQ(curveVertexCount(n), n < 2 ? 0 : 150 * (n - 1)) << n;
    }
}

// With two points both tangents are one-sided and equal the chord (150, 0). The cubic then reduces
// to x = 100 + 150t, which at t = j / 150 is 100 + j.
TEST(HermiteCurve, TwoPointsGiveEvenlySpacedPixelsStoppingOneShortOfTheEnd) {
    const auto samples = traceAll({{100, 100}, {250, 100}});
    ASSERT_EQ(samples.size(), 150u);
    for (int j = 0; j < 150; ++j) {
        EXPECT_NEAR(samples[j].x, 100.0 + j, 1e-12) << j;
        EXPECT_NEAR(samples[j].y, 100.0, 1e-12) << j;
    }
    // The start is compared exactly because t = 0 is a sample; the last sample is j = 149, hence
    // 249 and not 250.
    EXPECT_EQ(samples.front().x, 100.0);
    EXPECT_NEAR(samples.back().x, 249.0, 1e-12);
}

TEST(HermiteCurve, ThreePointWorkedValuesUseFullDifferenceInteriorTangents) {
    const std::vector<ControlPoint> points = {{100, 100}, {200, 100}, {200, 200}};
    const auto samples = traceAll(points);
    ASSERT_EQ(samples.size(), 300u);
    // Sample 75 is t = 0.5, where the weights are 0.5, 0.125, 0.5 and -0.125. For y that gives 50
    // + 0 + 50 - 12.5 = 87.5.
    EXPECT_DOUBLE_EQ(samples[75].x, 150.0);
    EXPECT_DOUBLE_EQ(samples[75].y, 87.5) << "above the chord: the interior tangent is (100, 100)";
    // Index 150 opens the second segment, so it must land on the middle point.
    EXPECT_EQ(samples[150].x, 200.0);
    EXPECT_EQ(samples[150].y, 100.0);
    // Halfway along the second segment: x = 100 + 12.5 + 100 - 0 = 212.5, pushed past the chord by
    // the start tangent (100, 100).
    EXPECT_DOUBLE_EQ(samples[225].x, 212.5);
    EXPECT_DOUBLE_EQ(samples[225].y, 150.0);

    const HermiteSegment first = hermiteSegment(points.data(), 3, 0);
    const HermiteSegment second = hermiteSegment(points.data(), 3, 1);
    EXPECT_EQ(first.startTangent.x, 100.0);
    EXPECT_EQ(first.startTangent.y, 0.0);
    EXPECT_EQ(first.endTangent.x, 100.0);
    EXPECT_EQ(first.endTangent.y, 100.0);
    EXPECT_EQ(second.startTangent.x, 100.0);
    EXPECT_EQ(second.startTangent.y, 100.0);
    EXPECT_EQ(second.endTangent.x, 0.0);
    EXPECT_EQ(second.endTangent.y, 100.0);
}

TEST(HermiteCurve, CoincidentNeighboursGiveAZeroTangentAndFiniteSamples) {
    const std::vector<ControlPoint> points = {{50, 50}, {90, 10}, {50, 50}, {50, 50}};
    // Segment 1 starts at (90, 10), whose two neighbours are both (50, 50), so its start tangent
    // is their difference, zero, although the segment itself has length.
    const HermiteSegment s = hermiteSegment(points.data(), 4, 1);
    EXPECT_EQ(s.startTangent.x, 0.0);
    EXPECT_EQ(s.startTangent.y, 0.0);
    for (const ControlPoint& p : traceAll(points)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

// Properties of any curve, checked on random point sets.
class RandomCurves : public ::testing::TestWithParam<unsigned> {
protected:
    // The seed is the test parameter, so a failing case can be run again with the same points. At
    // least two points are drawn, so there is always a segment to check.
    std::vector<ControlPoint> randomPoints() {
        std::mt19937 rng(GetParam());
        std::uniform_int_distribution<int> count(2, MAX_POINTS);
        std::uniform_int_distribution<int> coordinate(-32768, 32767);
        std::vector<ControlPoint> points(count(rng));
        for (ControlPoint& p : points) {
            p = {static_cast<double>(coordinate(rng)), static_cast<double>(coordinate(rng))};
        }
        return points;
    }
};

// Exact equality is right here: at t = 0 the weights are 1, 0, 0, 0, and both tangents at a join
// are the same subtraction, P[i+2] - P[i].
TEST_P(RandomCurves, EachSegmentStartsExactlyOnItsPointAndTangentsMatchAtJoins) {
    const auto points = randomPoints();
    const int n = static_cast<int>(points.size());
    const auto samples = traceAll(points);
    for (int i = 0; i + 1 < n; ++i) {
        EXPECT_EQ(samples[i * SAMPLES_PER_SEGMENT].x, points[i].x) << i;
        EXPECT_EQ(samples[i * SAMPLES_PER_SEGMENT].y, points[i].y) << i;
        // The last segment has no successor to compare with.
        if (i + 2 < n) {
            const HermiteSegment a = hermiteSegment(points.data(), n, i);
            const HermiteSegment b = hermiteSegment(points.data(), n, i + 1);
            EXPECT_EQ(a.endTangent.x, b.startTangent.x) << i;
            EXPECT_EQ(a.endTangent.y, b.startTangent.y) << i;
        }
    }
}

// Compares the two routes to a sample, the stored weight table and the weights evaluated afresh,
// which must not differ even in rounding.
TEST_P(RandomCurves, TracedSamplesEqualTheSampleFormulaToTheLastBit) {
    const auto points = randomPoints();
    const int n = static_cast<int>(points.size());
    const auto samples = traceAll(points);
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j < SAMPLES_PER_SEGMENT; ++j) {
            const ControlPoint expected = hermiteSample(points.data(), n, i, j);
            const ControlPoint& got = samples[i * SAMPLES_PER_SEGMENT + j];
            ASSERT_TRUE(sameBits(got.x, expected.x) && sameBits(got.y, expected.y)) << i << "/" << j;
        }
    }
}

TEST_P(RandomCurves, AgreesWithBoostCubicHermite) {
    const auto points = randomPoints();
    const int n = static_cast<int>(points.size());
    // Boost's interpolator on abscissas 0..n-1 takes slopes per unit of the
    // abscissa, which are our tangents, one coordinate at a time.
    auto build = [&](double ControlPoint::*coordinate) {
        std::vector<double> abscissa(n), value(n), slope(n);
        for (int k = 0; k < n; ++k) {
            abscissa[k] = k;
            value[k] = points[k].*coordinate;
            // The slopes are worked out here rather than taken from hermiteSegment, so a wrong
            // tangent there shows up as a disagreement. Clamping the index at both ends makes the
            // end slopes one-sided.
            const ControlPoint& before = points[k == 0 ? 0 : k - 1];
            const ControlPoint& after = points[k == n - 1 ? n - 1 : k + 1];
            slope[k] = after.*coordinate - before.*coordinate;
        }
        return boost::math::interpolators::cubic_hermite<std::vector<double>>(
            std::move(abscissa), std::move(value), std::move(slope));
    };
    const auto oracleX = build(&ControlPoint::x);
    const auto oracleY = build(&ControlPoint::y);
    const auto samples = traceAll(points);
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j < SAMPLES_PER_SEGMENT; ++j) {
            // The whole part picks the segment and the fraction is t: i = 2, j = 75 gives 2.5. The
            // largest value stays below n - 1, inside the interpolator's range.
            const double s = i + j / static_cast<double>(SAMPLES_PER_SEGMENT);
            const ControlPoint& got = samples[i * SAMPLES_PER_SEGMENT + j];
            // Coordinates reach 2^15 and tangents 2^16: a few ulps of 2^17.
            ASSERT_NEAR(got.x, oracleX(s), 1e-9) << i << "/" << j;
            ASSERT_NEAR(got.y, oracleY(s), 1e-9) << i << "/" << j;
        }
    }
}

// The upper bound is excluded, so the seeds are 1 to 20 and each RandomCurves test runs once for
// each.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomCurves, ::testing::Range(1u, 21u));

TEST(HermiteBasis, TheCompiledTableMatchesRunTimeEvaluationBitForBit) {
    for (int j = 0; j < SAMPLES_PER_SEGMENT; ++j) {
        volatile double t = j / static_cast<double>(SAMPLES_PER_SEGMENT);  // forces run-time arithmetic
        const HermiteBasis b = hermiteBasis(t);
        EXPECT_TRUE(sameBits(b.h00, HERMITE_BASIS[j].h00) && sameBits(b.h10, HERMITE_BASIS[j].h10) &&
                    sameBits(b.h01, HERMITE_BASIS[j].h01) && sameBits(b.h11, HERMITE_BASIS[j].h11))
            << j;
    }
    // These exact values at t = 0 are what make each segment start on its control point without
    // rounding.
    EXPECT_EQ(HERMITE_BASIS[0].h00, 1.0);
    EXPECT_EQ(HERMITE_BASIS[0].h10, 0.0);
    EXPECT_EQ(HERMITE_BASIS[0].h01, 0.0);
    EXPECT_EQ(HERMITE_BASIS[0].h11, 0.0);
}

}  // namespace
