// Seeded charts of particular shapes, for comparing the formulas with their
// plain references and for the benchmarks. Integer arithmetic and one correctly rounded division
// per price only, so every build makes the same bits for the same seed.
#pragma once

#include <cstdint>
#include <vector>

#include "harness/random_charts.h"

namespace swingkit::harness {

enum class ChartShape {
    Realistic,     // a drifting random walk with swings of a few dozen bars
    InsideBars,    // most bars inside or around the one before
    TiesAndZeros,  // prices from a handful of levels around 0, -0 and +0 both
    OddValues,     // NaN (quiet, signalling, with payloads), infinities,
                   // denormals and the largest floats among ordinary prices
};

inline constexpr ChartShape kChartShapes[] = {ChartShape::Realistic, ChartShape::InsideBars,
                                              ChartShape::TiesAndZeros, ChartShape::OddValues};

// The shapes that the benchmarks time: odd values test what is computed, not
// how fast.
inline constexpr ChartShape kTimedChartShapes[] = {ChartShape::Realistic, ChartShape::InsideBars,
                                                   ChartShape::TiesAndZeros};

const char* ShapeName(ChartShape shape);

// `count` bars of `shape`, each close equal to its low.
Chart MakeChart(ChartShape shape, uint64_t seed, int32_t count);

// A zigzag through the stroke vertex prices `vertices`, the first a bottom,
// one every four bars from bar 1 on, each bar a quarter tall, then two
// bars away from the last: each vertex is a turning point four merged bars
// after the one before and is known at the bar after it. Bar 0 lies above
// the first bottom and its close is 0, so the strokes alone make the
// segments; every other close is its bar's low.
Chart ZigzagChart(const std::vector<float>& vertices);

// A vertex series with ties, infinities, denormals, -0, NaN and negative
// values between and among its vertices, of 1 to 400 bars.
std::vector<float> MakeOddVertexSeries(uint64_t seed);

}  // namespace swingkit::harness
