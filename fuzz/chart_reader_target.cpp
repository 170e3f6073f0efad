// Fuzz target for the chart reader: any bytes in any of the supported
// formats give either a chart (at least one bar, every series as long as the
// times, times strictly increasing, prices finite and above 0 with each high
// at least its low, volumes whole, not negative, not -0 and held exactly;
// prices 0 or below only in forward-adjusted history) or a
// message saying what is wrong, a table that is not a chart only among text
// files; never a crash, a hang or a leak. Every period is then built from
// the chart: either refused with a message, or bars of that period that hold
// as much as the chart (no more bars, the same first open and last close,
// times increasing). Text is also read as a list of names (--names): a list
// that names some code, or a message that names the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/reader_bytes.h"
#include "reader/chart_reader.h"
#include "reader/names.h"
#include "reader/periods.h"

namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    std::fprintf(stderr, "chart reader fuzz target (%s): %s\n", name.c_str(), what.c_str());
    std::abort();
}

bool EndsWith(const std::string& text, const char* end) {
    const std::string tail(end);
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Forward-adjusted history can reach 0 and below.
bool GoodPrice(float price, bool forward) {
    return std::isfinite(price) && (forward || price > 0.0f);
}

}  // namespace

namespace {

void ReadAsNames(const swingkit::fuzz::ReaderInput& input) {
    using namespace swingkit;
    reader::NameList list;
    std::vector<std::string> warnings;
    std::string error;
    if (!reader::ReadNameListBytes(input.name, input.data, input.size, list, warnings, error)) {
        if (error.rfind(input.name, 0) != 0) {
            Fail(input.name, "a names list's error that does not name the file: " + error);
        }
        return;
    }
    if (list.Size() == 0) Fail(input.name, "a names list that names no code was read");
    for (const std::string& w : warnings) {
        if (w.rfind(input.name, 0) != 0) Fail(input.name, "a names list's warning: " + w);
    }
    for (const char* symbol : {"sh600000", "sz000001", "000001", "bj830799", "600000"}) {
        list.Find(symbol);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace swingkit;
    const fuzz::ReaderInput input = fuzz::DecodeReaderInput(data, size);
    if (EndsWith(input.name, ".csv") || EndsWith(input.name, ".tsv")) ReadAsNames(input);
    reader::Chart chart;
    std::vector<std::string> warnings;
    reader::ReadError error;
    if (!reader::ReadChartBytes(input.name, input.data, input.size, input.options, chart, warnings,
                                error)) {
        if (error.message.rfind(input.name, 0) != 0) {
            Fail(input.name, "an error that does not name the file: " + error.message);
        }
        if (error.fault == reader::ReadFault::NotAChart && !EndsWith(input.name, ".csv") &&
            !EndsWith(input.name, ".tsv")) {
            Fail(input.name, "a binary file refused as a table that is not a chart");
        }
        if (!chart.time.empty()) Fail(input.name, "a refused chart kept bars");
        return 0;
    }
    const std::size_t bars = chart.time.size();
    if (bars == 0) Fail(input.name, "a chart without bars was accepted");
    if (chart.open.size() != bars || chart.high.size() != bars || chart.low.size() != bars ||
        chart.close.size() != bars || chart.volume.size() != bars ||
        !(chart.amount.empty() || chart.amount.size() == bars)) {
        Fail(input.name, "the series of a chart differ in length");
    }
    for (std::size_t i = 0; i < bars; ++i) {
        const std::string bar = "bar " + std::to_string(i) + ": ";
        if (i > 0 && !(chart.time[i - 1] < chart.time[i]))
            Fail(input.name, bar + "the time does not increase");
        const bool forward = chart.adjustment == reader::Adjustment::Forward;
        if (!GoodPrice(chart.open[i], forward) || !GoodPrice(chart.high[i], forward) ||
            !GoodPrice(chart.low[i], forward) || !GoodPrice(chart.close[i], forward)) {
            Fail(input.name, bar + "a price that is not finite and above 0");
        }
        if (!(chart.high[i] >= chart.low[i])) Fail(input.name, bar + "the high lies below the low");
        if (!(chart.volume[i] >= 0.0) || chart.volume[i] != std::floor(chart.volume[i]) ||
            std::signbit(chart.volume[i]) || chart.volume[i] > 9007199254740992.0) {
            Fail(input.name, bar + "a volume that is not a whole number from 0 to 2^53");
        }
    }
    for (const std::string& w : warnings) {
        if (w.rfind(input.name, 0) != 0)
            Fail(input.name, "a warning that does not name the file: " + w);
    }
    static const reader::Period kPeriods[] = {reader::Period::Day,      reader::Period::Week,
                                              reader::Period::Month,    reader::Period::Quarter,
                                              reader::Period::Year,     reader::Period::Minute1,
                                              reader::Period::Minute5,  reader::Period::Minute15,
                                              reader::Period::Minute30, reader::Period::Minute60};
    reader::Chart built;
    for (const reader::Period period : kPeriods) {
        const std::string what = std::string("built ") + reader::PeriodName(period) + ": ";
        std::string why;
        if (!reader::BuildPeriod(chart, period, built, why)) {
            if (why.empty() || built.Bars() != 0) {
                Fail(input.name, what + "a refusal without a message");
            }
            continue;
        }
        const std::size_t n = built.Bars();
        if (n == 0 || n > bars || built.period != period) Fail(input.name, what + "bars or period");
        if (built.open[0] != chart.open[0] || built.close[n - 1] != chart.close[bars - 1]) {
            Fail(input.name, what + "the first open or the last close differs");
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && !(built.time[i - 1] < built.time[i])) {
                Fail(input.name, what + "time order");
            }
            if (!(built.high[i] >= built.low[i])) Fail(input.name, what + "high below low");
        }
    }
    return 0;
}
