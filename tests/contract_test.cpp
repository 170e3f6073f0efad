// The calling contract, checked for every formula of the list: nothing read
// or written for a count of 0 or less, nothing written past `count`, inputs
// unchanged, no dependence on inB and inC (null included) for the formulas
// that do not read them, and none on what `out` held for those that write
// every bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/formula_checks.h"
#include "harness/random_charts.h"
#include "plugin/formula_list.h"

namespace swingkit::test {
namespace {

std::vector<const FormulaInfo*> ListedFormulas() {
    std::vector<const FormulaInfo*> formulas;
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) formulas.push_back(f);
    return formulas;
}

class ContractTest : public ::testing::TestWithParam<const FormulaInfo*> {
protected:
    const FormulaInfo& Formula() const { return *GetParam(); }

    // A case without expected values: CheckCase checks the contract only.
    harness::FormulaCase RandomCase(uint64_t seed) const {
        harness::FormulaCase c;
        c.formula = Formula().number;
        if (Formula().input == FormulaInput::Bars) {
            const harness::Chart chart = harness::MakeRandomChart(seed);
            c.inA = chart.high;
            c.inB = chart.low;
            c.inC = chart.close;
            c.hasB = c.hasC = true;
        } else if (seed % 2 == 0) {
            c.inA = harness::MakeRandomVertexSeries(seed);
        } else {
            // A stroke-vertex series as formula 1 writes it.
            const harness::Chart chart = harness::MakeRandomChart(seed);
            c.inA.assign(chart.high.size(), 0.0f);
            FindFormula(kStrokeVerticesFormula)
                ->func(static_cast<int32_t>(c.inA.size()), c.inA.data(), chart.high.data(),
                       chart.low.data(), chart.close.data());
        }
        c.outBefore.assign(c.inA.size(), -3.0f);
        return c;
    }
};

TEST_P(ContractTest, CountOfZeroOrLessTouchesNothing) {
    for (const std::string& problem : harness::CheckEmptyCounts(Formula().number, Formula().func)) {
        ADD_FAILURE() << problem;
    }
}

TEST_P(ContractTest, KeepsWithinCountAndLeavesInputsAlone) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const harness::FormulaCase c = RandomCase(seed);
        for (const std::string& problem : harness::CheckCase(c, Formula(), Formula().func)) {
            ADD_FAILURE() << "seed " << seed << ": " << problem;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormula, ContractTest, ::testing::ValuesIn(ListedFormulas()),
                         [](const ::testing::TestParamInfo<const FormulaInfo*>& param) {
                             return "Formula" + std::to_string(param.param->number);
                         });

}  // namespace
}  // namespace swingkit::test
