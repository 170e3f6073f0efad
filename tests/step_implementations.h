// The steps of formulas 1 and 3 behind the plain steps' interfaces
// (harness/reference/), in each implementation the tests hold them to: the
// plain steps over bar-sized arrays, and the streamed steps that ship
// (strokes/, segments/) driven over whole arrays, block by block and vertex
// by vertex. The step tests run every case through each of them, so a fault
// in a shipped step fails a named case.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/reference/merge_bars.h"
#include "harness/reference/segment_turning_points.h"
#include "harness/reference/stroke_list.h"

namespace swingkit::test {

struct StepImplementation {
    const char* name;
    int32_t (*mergeBars)(int32_t count, const float* inA, const float* inB,
                         reference::MergedBar* merged);
    void (*selectStrokeVertices)(const reference::MergedBar* merged, int32_t mergedCount,
                                 float* out, VertexKind* kinds);
    int32_t (*buildStrokeList)(int32_t count, const float* inA, reference::Stroke* strokes);
    void (*findSegmentTurningPoints)(const reference::Stroke* strokes, int32_t n, float* out,
                                     reference::VertexMark* marks);
    void (*filterSegmentVertices)(int32_t count, float* out, const reference::VertexMark* marks);
};

inline void PrintTo(const StepImplementation& steps, std::ostream* os) { *os << steps.name; }

// Plain; Streamed, in the blocks and stretches the formulas use;
// StreamedOneAtATime, one bar, merged bar or vertex per block, so that every
// step carries its state over at every element; and StreamedAsZones, the
// stroke list listed and stretched as the zones' segment pass does.
const std::vector<StepImplementation>& StepImplementations();

// The bar of a vertex's price (formula 11) of kind `kind` whose merged run
// spans bars startBar .. bar: as formula 11 finds it, and by the plain
// search beside it.
struct PriceBars {
    int32_t found;
    int32_t plain;
};
PriceBars PriceBarsOf(VertexKind kind, int32_t startBar, int32_t bar, float price,
                      const float* high, const float* low);

// A case of a step's table, run by one implementation.
template <typename Case>
using StepCase = std::tuple<StepImplementation, Case>;

// Every case of a table (a generator of Case values) in every implementation.
template <typename Cases>
auto InEveryImplementation(Cases cases) {
    return ::testing::Combine(::testing::ValuesIn(StepImplementations()), cases);
}

// "<implementation>_<case name>".
struct StepCaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<StepCase<Case>>& info) const {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    }
};

// For tests over every implementation alone: its name.
struct StepImplementationName {
    std::string operator()(const ::testing::TestParamInfo<StepImplementation>& info) const {
        return info.param.name;
    }
};

// The fixture of a step's table: Steps() and Case() of the running test.
template <typename CaseType>
class StepTest : public ::testing::TestWithParam<StepCase<CaseType>> {
protected:
    const StepImplementation& Steps() const { return std::get<0>(this->GetParam()); }
    const CaseType& Case() const { return std::get<1>(this->GetParam()); }
};

}  // namespace swingkit::test
