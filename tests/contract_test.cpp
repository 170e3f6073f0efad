// The calling contract, checked for every formula of the table: nothing read
// or written for a count of 0 or less, nothing written past `count`, inputs
// unchanged, and for formulas 2 and 3 no dependence on inB and inC (null
// included) — formula 3 also none on what `out` held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/formula_checks.h"
#include "host/random_charts.h"
#include "tests/formulas.h"

namespace swingkit::test {
namespace {

class ContractTest : public ::testing::TestWithParam<int> {
protected:
    FormulaFunc Formula() const { return FormulaByNumber(GetParam()); }

    // A case without expected values: CheckCase checks the contract only.
    host::FormulaCase RandomCase(uint64_t seed) const {
        host::FormulaCase c;
        c.formula = GetParam();
        if (c.formula == 1) {
            const host::Chart chart = host::MakeRandomChart(seed);
            c.inA = chart.high;
            c.inB = chart.low;
            c.inC = chart.close;
            c.hasB = c.hasC = true;
        } else if (seed % 2 == 0) {
            c.inA = host::MakeRandomVertexSeries(seed);
        } else {
            // A stroke-vertex series as formula 1 writes it.
            const host::Chart chart = host::MakeRandomChart(seed);
            c.inA.assign(chart.high.size(), 0.0f);
            StrokeVertices(static_cast<int32_t>(c.inA.size()), c.inA.data(), chart.high.data(),
                           chart.low.data(), chart.close.data());
        }
        c.outBefore.assign(c.inA.size(), -3.0f);
        return c;
    }
};

TEST_P(ContractTest, CountOfZeroOrLessTouchesNothing) {
    for (const std::string& problem : host::CheckEmptyCounts(GetParam(), Formula())) {
        ADD_FAILURE() << problem;
    }
}

TEST_P(ContractTest, KeepsWithinCountAndLeavesInputsAlone) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const host::FormulaCase c = RandomCase(seed);
        for (const std::string& problem : host::CheckCase(c, Formula())) {
            ADD_FAILURE() << "seed " << seed << ": " << problem;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormula, ContractTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Formula" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace swingkit::test
