// The title lines a text export can have before its header, such as
// "600000 浦发银行 日线 前复权" (code, name, period, adjustment) or
// "浦发银行 (600000)".
#pragma once

#include <string>
#include <string_view>

#include "reader/chart.h"

namespace swingkit::reader::detail {

struct ExportTitle {
    std::string code, name;  // empty when not named
    bool hasPeriod = false;
    Period period = Period::Day;
    std::string periodWord;  // as the title spells it, for messages
    Adjustment adjustment = Adjustment::Unstated;
};

// Adds what one title line (UTF-8) names to `title`; what is named already
// stays. Words that are neither a code, a period nor an adjustment make up
// the name.
void ReadTitleLine(std::string_view line, ExportTitle& title);

// Whether a line is the closing line of an export ("数据来源:..."), skipped.
bool IsClosingLine(std::string_view line);

}  // namespace swingkit::reader::detail
