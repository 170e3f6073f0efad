// The scan's table as the tool writes it: CSV, one line per file read.
#pragma once

#include <ostream>
#include <vector>

#include "scan/scan.h"

namespace swingkit::cli {

// The header (scan::TableColumns) and one line per file that was read, in
// the given order: names as CsvName writes them, times as FormatTime, prices
// as FormatPrice, empty cells empty.
void WriteScanCsv(std::ostream& out, const std::vector<scan::ScanRow>& rows);

}  // namespace swingkit::cli
