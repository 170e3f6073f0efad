// Runs every hand-worked case of the case file by direct call; the stand-in
// host runs the same file through each built module.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/case_file.h"
#include "harness/formula_checks.h"
#include "harness/plain_comparison.h"
#include "harness/reference/plain_formulas.h"
#include "harness/vertex_kinds.h"
#include "plugin/formula_list.h"

namespace swingkit::harness {
// gtest names a failing case by where it stands in the case file.
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.where; }
}  // namespace swingkit::harness

namespace swingkit::test {
namespace {

// gtest calls this while it registers the suite, before any test body runs, so a read failure
// cannot be asserted here. It comes back instead as a single made-up case whose `where` holds the
// reader's message, which the tests stream into their failure output.
std::vector<harness::FormulaCase> LoadCases() {
    std::vector<harness::FormulaCase> cases;
    std::string error;
    if (!harness::ReadCaseFile(SWINGKIT_CASES_FILE, cases, error)) {
        harness::FormulaCase broken;
        broken.name = "unreadable_case_file";
        broken.where = error;
        return {broken};
    }
    return cases;
}

class CaseFileTest : public ::testing::TestWithParam<harness::FormulaCase> {};

TEST_P(CaseFileTest, GivesTheWorkedBits) {
    const harness::FormulaCase& c = GetParam();
    const FormulaInfo* info = FindFormula(c.formula);
    // Stops the test here for a formula number that is not in the list, because `info` is
    // dereferenced just below.
    ASSERT_NE(info, nullptr) << c.where;
    // Each problem becomes a failure of its own and the loop goes on, so one run shows everything
    // wrong with the case.
    for (const std::string& problem : harness::CheckCase(c, *info, info->func)) {
        ADD_FAILURE() << c.where << ": " << problem;
    }
}

// The same bits as the plain formula, and for formulas 1 and 3 the same
// kinds (of stroke and of segment vertices).
TEST_P(CaseFileTest, SameBitsAndKindsAsPlain) {
    const harness::FormulaCase& c = GetParam();
    const FormulaInfo* info = FindFormula(c.formula);
    ASSERT_NE(info, nullptr) << c.where;
    // Each call works on a fresh copy of `outBefore`, so both implementations start from the same
    // contents and a bar that only one of them writes shows up as a difference. An input that the
    // case leaves out is passed as null.
    const auto run = [&c](FormulaFunc func) {
        std::vector<float> out = c.outBefore;
        func(static_cast<int32_t>(c.inA.size()), out.data(), c.inA.data(),
             c.hasB ? c.inB.data() : nullptr, c.hasC ? c.inC.data() : nullptr);
        return out;
    };
    const std::string d =
        harness::FirstDifference("out", run(info->func), run(harness::PlainFormula(c.formula)));
    EXPECT_TRUE(d.empty()) << c.where << ": " << d;

    const int32_t count = static_cast<int32_t>(c.inA.size());
    std::vector<float> out(c.inA.size());
    // Both vectors start with every kind zero. For a formula that takes neither branch below they
    // stay that way, and the final comparison holds trivially.
    std::vector<VertexKind> kinds(c.inA.size()), plainKinds(c.inA.size());
    // `hasC` is needed because the typed call takes the first close by value, so `inC[0]` is read
    // here.
    if (c.formula == 1 && c.hasB && c.hasC) {
        StrokeVertices(count, out.data(), c.inA.data(), c.inB.data(), c.inC[0], kinds.data());
        ASSERT_TRUE(reference::StrokeVertices(count, out.data(), c.inA.data(), c.inB.data(),
                                              c.inC[0], plainKinds.data()));
    } else if (c.formula == 3) {
        SegmentVertices(count, out.data(), c.inA.data(), kinds.data());
        ASSERT_TRUE(reference::SegmentVertices(count, out.data(), c.inA.data(), plainKinds.data()));
    }
    EXPECT_EQ(kinds, plainKinds) << c.where;
}

// "formula N (Name)" for each row of the formula list without a case in
// `cases`.
std::vector<std::string> FormulasWithoutCases(const std::vector<harness::FormulaCase>& cases) {
    std::vector<std::string> missing;
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        bool found = false;
        for (const harness::FormulaCase& c : cases) found = found || c.formula == f->number;
        if (!found)
            missing.push_back("formula " + std::to_string(f->number) + " (" + f->name + ")");
    }
    return missing;
}

// Every row of the formula list, whatever its length, has hand-worked cases.
TEST(CaseFile, EveryFormulaOfTheListHasCases) {
    for (const std::string& formula : FormulasWithoutCases(LoadCases())) {
        ADD_FAILURE() << SWINGKIT_CASES_FILE << ": no hand-worked case of " << formula;
    }
}

// The check names the formulas left out, and only those.
TEST(CaseFile, FormulasWithoutCasesNamesEachOneLeftOut) {
    std::vector<harness::FormulaCase> cases;
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        if (f->number == 2 || f[1].number == 0) continue;  // the second and the last row
        harness::FormulaCase c;
        c.formula = f->number;
        cases.push_back(c);
    }
    const std::size_t rows = std::size(kFormulaList) - 1;
    std::vector<std::string> want = {"formula 2 (" + std::string(FindFormula(2)->name) + ")"};
    want.push_back("formula " + std::to_string(kFormulaList[rows - 1].number) + " (" +
                   kFormulaList[rows - 1].name + ")");
    EXPECT_EQ(FormulasWithoutCases(cases), want);
    EXPECT_EQ(FormulasWithoutCases({}).size(), rows);
}

// gtest needs these names to be unique and made of letters, digits and underscores, which binds
// the names in the case file too.
INSTANTIATE_TEST_SUITE_P(Cases, CaseFileTest, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<harness::FormulaCase>& param) {
                             return param.param.name;
                         });

// The reader must name the file and line of what it cannot take.
TEST(CaseFileReader, NamesFileAndLineOfBadInput) {
    // The number in a message is the line within `text`: in the second entry `inA 1 x 3` is the
    // third line, hence ":3:".
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"formula 2\n", ":1: 'formula' before the first 'case' line"},
        {"case a\nformula 2\ninA 1 x 3\nexpect 1 2 3\n", ":3: 'x' is not a number"},
        {"case a\nformula 2\ninA 1 2*0\nexpect 1\n", ":3: '2*0' has a bad repeat count"},
        {"case a\nformula 2\ninA 1 2 3\nexpect 1 2\n", "expect has 2 values, inA has 3"},
        // The choices come from the formula list, whatever its length.
        {"case a\nformula 99\ninA 1\nexpect 1\n", "case 'a' needs 'formula 1', 'formula 2', "},
        {"case a\nformula 2\nwhat 1\n", ":3: unknown key 'what'"},
        {"# nothing\n", "no cases in the file"},
    };
    const std::string path = ::testing::TempDir() + "bad_cases.txt";
    for (const auto& b : bad) {
        // Mode "w" empties the file, so one path serves every entry. It is closed before the read
        // so that the buffered text has reached it.
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(b.text, f);
        std::fclose(f);
        std::vector<harness::FormulaCase> cases;
        // Declared inside the loop so that a message left from the previous entry cannot satisfy
        // the checks.
        std::string error;
        EXPECT_FALSE(harness::ReadCaseFile(path, cases, error)) << b.text;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
    std::vector<harness::FormulaCase> cases;
    std::string error;
    EXPECT_FALSE(harness::ReadCaseFile(path + ".missing", cases, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace swingkit::test
