// Runs every hand-worked case of the case file by direct call; the stand-in
// host runs the same file through each built module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/case_file.h"
#include "host/formula_checks.h"
#include "tests/formulas.h"

namespace swingkit::host {
// gtest names a failing case by where it stands in the case file.
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.where; }
}  // namespace swingkit::host

namespace swingkit::test {
namespace {

std::vector<host::FormulaCase> LoadCases() {
    std::vector<host::FormulaCase> cases;
    std::string error;
    if (!host::ReadCaseFile(SWINGKIT_CASES_FILE, cases, error)) {
        host::FormulaCase broken;
        broken.name = "unreadable_case_file";
        broken.where = error;
        return {broken};
    }
    return cases;
}

class CaseFileTest : public ::testing::TestWithParam<host::FormulaCase> {};

TEST_P(CaseFileTest, GivesTheWorkedBits) {
    const host::FormulaCase& c = GetParam();
    ASSERT_NE(FormulaByNumber(c.formula), nullptr) << c.where;
    for (const std::string& problem : host::CheckCase(c, FormulaByNumber(c.formula))) {
        ADD_FAILURE() << c.where << ": " << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFileTest, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<host::FormulaCase>& param) {
                             return param.param.name;
                         });

// The reader must name the file and line of what it cannot take.
TEST(CaseFileReader, NamesFileAndLineOfBadInput) {
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"formula 2\n", ":1: 'formula' before the first 'case' line"},
        {"case a\nformula 2\ninA 1 x 3\nexpect 1 2 3\n", ":3: 'x' is not a number"},
        {"case a\nformula 2\ninA 1 2*0\nexpect 1\n", ":3: '2*0' has a bad repeat count"},
        {"case a\nformula 2\ninA 1 2 3\nexpect 1 2\n", "expect has 2 values, inA has 3"},
        {"case a\nformula 7\ninA 1\nexpect 1\n", "needs 'formula 1', 'formula 2' or 'formula 3'"},
        {"case a\nformula 2\nwhat 1\n", ":3: unknown key 'what'"},
        {"# nothing\n", "no cases in the file"},
    };
    const std::string path = ::testing::TempDir() + "bad_cases.txt";
    for (const auto& b : bad) {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(b.text, f);
        std::fclose(f);
        std::vector<host::FormulaCase> cases;
        std::string error;
        EXPECT_FALSE(host::ReadCaseFile(path, cases, error)) << b.text;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
    std::vector<host::FormulaCase> cases;
    std::string error;
    EXPECT_FALSE(host::ReadCaseFile(path + ".missing", cases, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace swingkit::test
