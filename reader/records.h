// The binary chart files: 32-byte little-endian records without a header,
// read by one loop over a record layout. A layout gives a record's time and
// prices and says what is wrong with a time it cannot take; the loop checks
// every record as it reads it, so a bad file is refused at its first bad
// record, before more of it is read or stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/formats.h"

namespace swingkit::reader::detail {

// What every layout shares: bytes 20 to 31 hold the amount, the volume and a
// reserved field that can mark the volume as lots.
template <class Layout>
class RecordReader {
public:
    RecordReader(const std::string& name, const Layout& layout, Chart& chart, WarningList& warnings)
        : name_(name), layout_(layout), chart_(chart), warnings_(warnings) {
        chart_.Resize(0, true);
    }

    // Checks and stores the next `count` records, at `data`.
    bool Read(const unsigned char* data, std::size_t count, std::string& error) {
        const std::size_t first = chart_.Bars();
        chart_.Resize(first + count, true);
        RecordColumns columns(chart_);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* r = data + i * kRecordBytes;
            BarTime t{};
            const bool timeFine = layout_.QuickTime(r, t);
            float p[4];  // open, high, low, close
            layout_.Prices(r, p);
            const float a = LoadF32(r + 20);
            const bool fine =
                timeFine && previous_ < t && PricesInOrder(p[0], p[1], p[2], p[3]) && AmountFine(a);
            if (!fine && !Explain(Place{name_, false, first + i + 1}, r, error)) {
                chart_.Resize(first + i, true);
                return false;
            }
            columns.Store(first + i, t, p[0], p[1], p[2], p[3], a, r);
            previous_ = t;
        }
        return true;
    }

private:
    // The checks with their messages, for a record the quick checks refused:
    // false with `error` for a fault, true (perhaps with warnings) for a
    // record that is only unusual.
    SWINGKIT_READER_COLD bool Explain(const Place& place, const unsigned char* r,
                                      std::string& error) {
        if (IsZeroRecord(r)) {
            error = At(place) + "all 32 bytes are zero";
            return false;
        }
        BarTime t{};
        if (!layout_.CheckTime(place, r, t, error) ||
            !CheckOrder(place, previous_, place.number - 1, t, error)) {
            return false;
        }
        float p[4];
        layout_.Prices(r, p);
        return CheckPrices(place, p[0], p[1], p[2], p[3], warnings_, error) &&
               CheckAmount(place, LoadF32(r + 20), error);
    }

    const std::string& name_;
    Layout layout_;
    Chart& chart_;
    WarningList& warnings_;
    BarTime previous_{0, -1};  // before every valid time
};

// Reads every record of `source` with `layout`, block by block; a partial
// record at the end is a warning, a source without a whole record an error.
template <class Layout>
bool ReadRecords(const std::string& name, const Layout& layout, BlockSource& source, Chart& chart,
                 WarningList& warnings, std::string& error) {
    RecordReader<Layout> reader(name, layout, chart, warnings);
    std::uint64_t bytes = 0;
    for (;;) {
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        if (!source.Next(data, size, error)) {
            return false;
        }
        if (size == 0) break;
        bytes += size;
        if (!reader.Read(data, size / kRecordBytes, error)) {
            return false;
        }
        if (size % kRecordBytes != 0) break;  // only the last block ends inside a record
    }
    return CheckRecordCount(name, bytes, warnings, error);
}

}  // namespace swingkit::reader::detail
