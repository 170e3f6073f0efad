/*
 * Writes the scan table from the column list and cells that the scan module supplies. The columns
 * decide the header and how each value is formatted, so cells must come in column order.
 */
#include "cli/scan_csv.h"

#include "cli/names.h"
#include "cli/vertices.h"

namespace swingkit::cli {

void WriteScanCsv(std::ostream& out, const std::vector<scan::ScanRow>& rows) {
    const std::vector<scan::Column>& columns = scan::TableColumns();
    for (std::size_t k = 0; k < columns.size(); ++k) out << (k > 0 ? "," : "") << columns[k].name;
    out << '\n';
    std::vector<scan::Cell> cells;
    for (const scan::ScanRow& r : rows) {
        if (r.outcome != scan::Outcome::Read) continue;
        scan::TableCells(r, cells);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            // The comma goes out before the empty test, so an empty cell still holds its place in
            // the line.
            if (k > 0) out << ',';
            const scan::Cell& c = cells[k];
            if (c.empty) continue;
            // The type is taken from the column at the same index, which selects the cell field to
            // read.
            switch (columns[k].type) {
                case scan::Cell::Type::Text: out << CsvName(c.text); break;
                case scan::Cell::Type::Time: out << reader::FormatTime(c.time); break;
                case scan::Cell::Type::Count: out << c.count; break;
                case scan::Cell::Type::Price: out << FormatPrice(c.price); break;
                case scan::Cell::Type::Kind: out << KindWord(c.kind); break;
            }
        }
        out << '\n';
    }
}

}  // namespace swingkit::cli
