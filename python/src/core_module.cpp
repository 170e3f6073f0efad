// swingkit._core: the typed formula calls on numpy arrays. Contiguous 1-D
// float32 arrays are taken as they are; anything else goes through the
// package's conversion (swingkit._series and swingkit._bars), which checks it
// and raises ValueError naming the argument. The results are allocated with
// the GIL held, and every formula, a chart file's reading and a folder's scan
// run with the GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "reader/chart_reader.h"
#include "reader/periods.h"
#include "scan/scan.h"

namespace py = pybind11;

namespace {

using Series = py::array_t<float, py::array::c_style>;

// The bar count of `series`, which must fit the formulas' 32-bit count.
int32_t CountOf(const Series& series, const char* name) {
    if (series.ndim() != 1) {
        throw py::value_error(std::string(name) + " must be 1-D");
    }
    const py::ssize_t n = series.shape(0);
    if (n > std::numeric_limits<int32_t>::max()) {
        throw py::value_error(std::string(name) + " has more than 2147483647 values");
    }
    return static_cast<int32_t>(n);
}

int32_t CommonCount(const Series& high, const Series& low) {
    const int32_t n = CountOf(high, "high");
    if (CountOf(low, "low") != n) {
        throw py::value_error("low has " + std::to_string(low.shape(0)) + " values but high has " +
                              std::to_string(n));
    }
    return n;
}

// The first close, which formula 1 copies to bar 0 bit for bit. `close` is
// read as an array, never as a Python float, so a NaN keeps its payload.
float FirstClose(const Series& close, int32_t count) {
    if (count == 0) {
        return 0.0f;
    }
    if (close.ndim() != 1 || close.shape(0) < 1) {
        throw py::value_error("close must hold at least the first close");
    }
    return close.data()[0];
}

// An output for a formula that writes every bar: zeros before it runs would
// all be overwritten.
Series ForEveryBar(int32_t count) { return Series(count); }

// An output for formula 2, which writes the bars from the first vertex of
// `vertices` through the last: zeros before and after them, as if the output
// had started as zeros.
Series ZerosOutsideVertices(const float* vertices, int32_t count) {
    Series out = ForEveryBar(count);
    float* o = out.mutable_data();
    int32_t first = 0;
    while (first < count && !(vertices[first] > 0.0f)) {
        ++first;
    }
    int32_t end = count;
    while (end > first && !(vertices[end - 1] > 0.0f)) {
        --end;
    }
    std::memset(o, 0, static_cast<std::size_t>(first) * sizeof(float));
    std::memset(o + end, 0, static_cast<std::size_t>(count - end) * sizeof(float));
    return out;
}

bool IsSeries(py::handle value) {
    return Series::check_(value) && py::reinterpret_borrow<py::array>(value).ndim() == 1;
}

// `value` as a contiguous 1-D float32 array.
Series AsSeries(py::handle value, const char* name) {
    if (IsSeries(value)) {
        return py::reinterpret_borrow<Series>(value);
    }
    return py::module_::import("swingkit").attr("_series")(value, name).cast<Series>();
}

// The series of formula 1 as contiguous 1-D float32 arrays; of `close` the
// conversion may keep only the first value, the only one the formula reads.
struct Bars {
    Series high, low, close;
};

Bars AsBars(py::handle high, py::handle low, py::handle close) {
    if (IsSeries(high) && IsSeries(low) && IsSeries(close)) {
        Bars bars{py::reinterpret_borrow<Series>(high), py::reinterpret_borrow<Series>(low),
                  py::reinterpret_borrow<Series>(close)};
        if (bars.low.shape(0) == bars.high.shape(0) && bars.close.shape(0) == bars.high.shape(0)) {
            return bars;
        }
    }
    const py::tuple converted = py::module_::import("swingkit").attr("_bars")(high, low, close);
    return {converted[0].cast<Series>(), converted[1].cast<Series>(), converted[2].cast<Series>()};
}

Series StrokeVertices(py::handle highValue, py::handle lowValue, py::handle closeValue) {
    const Bars bars = AsBars(highValue, lowValue, closeValue);
    const int32_t n = CommonCount(bars.high, bars.low);
    const float firstClose = FirstClose(bars.close, n);
    Series out = ForEveryBar(n);
    {
        py::gil_scoped_release release;
        swingkit::StrokeVertices(n, out.mutable_data(), bars.high.data(), bars.low.data(),
                                 firstClose);
    }
    return out;
}

// Formula 2 or 3 on a vertex series; `writesEveryBar` for formula 3.
Series OnVertexSeries(py::handle value, void (*formula)(int32_t, float*, const float*) noexcept,
                      bool writesEveryBar) {
    const Series vertices = AsSeries(value, "vertices");
    const int32_t n = CountOf(vertices, "vertices");
    Series out = writesEveryBar ? ForEveryBar(n) : ZerosOutsideVertices(vertices.data(), n);
    {
        py::gil_scoped_release release;
        formula(n, out.mutable_data(), vertices.data());
    }
    return out;
}

// The vertices of one level as four arrays: bars, whether each is a top,
// prices, and the bars the prices came from (`priceBars` at each stroke
// vertex's bar, which a segment vertex shares).
py::tuple Level(int32_t count, const float* prices, const swingkit::VertexKind* kinds,
                const int32_t* priceBars) {
    py::ssize_t found = 0;
    for (int32_t i = 0; i < count; ++i) {
        found += kinds[i] != swingkit::VertexKind::None;
    }
    py::array_t<int64_t> bars(found);
    py::array_t<bool> tops(found);
    py::array_t<float> values(found);
    py::array_t<int64_t> sources(found);
    int64_t* bar = bars.mutable_data();
    bool* top = tops.mutable_data();
    float* value = values.mutable_data();
    int64_t* source = sources.mutable_data();
    for (int32_t i = 0; i < count; ++i) {
        if (kinds[i] != swingkit::VertexKind::None) {
            *bar++ = i;
            *top++ = kinds[i] == swingkit::VertexKind::Top;
            *value++ = prices[i];
            *source++ = priceBars[i];
        }
    }
    return py::make_tuple(bars, tops, values, sources);
}

// Stroke vertices and segment vertices with their kinds, each level as
// Level() returns it.
// The package converts the chart's columns first, naming them in its errors.
py::tuple Vertices(const Series& high, const Series& low, const Series& close) {
    const int32_t n = CommonCount(high, low);
    const float firstClose = FirstClose(close, n);
    const std::size_t size = static_cast<std::size_t>(n);
    std::unique_ptr<float[]> strokes(new float[size]);
    std::unique_ptr<float[]> segments(new float[size]);
    std::unique_ptr<swingkit::VertexKind[]> strokeKinds(new swingkit::VertexKind[size]);
    std::unique_ptr<swingkit::VertexKind[]> segmentKinds(new swingkit::VertexKind[size]);
    std::unique_ptr<int32_t[]> priceBars(new int32_t[size]);
    {
        py::gil_scoped_release release;
        swingkit::StrokeVertices(n, strokes.get(), high.data(), low.data(), firstClose,
                                 strokeKinds.get());
        swingkit::SegmentVertices(n, segments.get(), strokes.get(), segmentKinds.get());
        swingkit::StrokePriceBars(n, priceBars.get(), high.data(), low.data());
    }
    return py::make_tuple(Level(n, strokes.get(), strokeKinds.get(), priceBars.get()),
                          Level(n, segments.get(), segmentKinds.get(), priceBars.get()));
}

// Formula 5 or 6 on the bars: the kind of the last vertex known at each bar.
Series KnownKinds(py::handle highValue, py::handle lowValue, py::handle closeValue, bool segments) {
    const Bars bars = AsBars(highValue, lowValue, closeValue);
    const int32_t n = CommonCount(bars.high, bars.low);
    const float firstClose = FirstClose(bars.close, n);
    Series out = ForEveryBar(n);
    {
        py::gil_scoped_release release;
        if (segments) {
            swingkit::KnownSegmentKinds(n, out.mutable_data(), bars.high.data(), bars.low.data(),
                                        firstClose);
        } else {
            swingkit::KnownStrokeKinds(n, out.mutable_data(), bars.high.data(), bars.low.data());
        }
    }
    return out;
}

// Every change of the stroke and segment vertices known from bar to bar, as
// six arrays in the events' order: the known bar, whether it is a segment,
// whether it was added, the vertex's bar, whether it is a top, its price.
// The package converts the chart's columns first, naming them in its errors.
py::tuple Events(const Series& high, const Series& low, const Series& close) {
    const int32_t n = CommonCount(high, low);
    const float firstClose = FirstClose(close, n);
    std::vector<swingkit::VertexEvent> events;
    // Only a failed allocation throws here, and the sink must not throw: the
    // exception is kept and raised once the call has returned.
    std::exception_ptr failure;
    {
        py::gil_scoped_release release;
        swingkit::VertexEvents(n, high.data(), low.data(), firstClose, swingkit::VertexLevels::All,
                               [&](const swingkit::VertexEvent& e) noexcept {
                                   if (failure) return;
                                   try {
                                       events.push_back(e);
                                   } catch (...) {
                                       failure = std::current_exception();
                                   }
                               });
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    const auto found = static_cast<py::ssize_t>(events.size());
    py::array_t<int64_t> knownBars(found), bars(found);
    py::array_t<bool> segments(found), added(found), tops(found);
    py::array_t<float> prices(found);
    for (py::ssize_t k = 0; k < found; ++k) {
        const swingkit::VertexEvent& e = events[static_cast<std::size_t>(k)];
        knownBars.mutable_data()[k] = e.knownBar;
        segments.mutable_data()[k] = e.level == swingkit::VertexLevel::Segment;
        added.mutable_data()[k] = e.change == swingkit::VertexChange::Added;
        bars.mutable_data()[k] = e.bar;
        tops.mutable_data()[k] = e.kind == swingkit::VertexKind::Top;
        prices.mutable_data()[k] = e.price;
    }
    return py::make_tuple(knownBars, segments, added, bars, tops, prices);
}

// `values` as a new numpy array.
template <typename T>
py::array_t<T> ArrayOf(const std::vector<T>& values) {
    py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
    if (!values.empty()) {
        std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(T));
    }
    return array;
}

// Text that holds a file name, decoded as Python decodes file names (UTF-8
// with surrogate escapes on Linux), so that a name that is not valid UTF-8
// reads back to the same bytes with os.fsencode.
py::str FileNameText(const std::string& text) {
    PyObject* decoded =
        PyUnicode_DecodeFSDefaultAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
    if (decoded == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(decoded);
}

// The reader's options from read_chart's and scan's arguments: a price scale
// (0 for the file's own) and a period's name ("" for the file's own).
swingkit::reader::ReadOptions OptionsOf(int32_t priceScale, const std::string& period) {
    swingkit::reader::ReadOptions options;
    options.priceScale = priceScale;
    if (!period.empty()) {
        swingkit::reader::Period p;
        if (!swingkit::reader::ParsePeriod(period, p)) {
            throw py::value_error("unknown period '" + period + "'");
        }
        options.period = p;
    }
    return options;
}

// Reads a chart file with the reader of the command-line tool. `path` holds
// the file name's bytes (os.fsencode). Returns a dict of the reader's error
// message, None when the file was read, and then the symbol, the code, name,
// period and adjustment, the warnings and the columns (dates as YYYYMMDD,
// minutes since midnight or -1, prices, volume, amount when the file has it).
py::dict ReadChart(const py::bytes& pathBytes, int32_t priceScale, const std::string& period) {
    const std::string path = pathBytes;
    const swingkit::reader::ReadOptions options = OptionsOf(priceScale, period);
    swingkit::reader::Chart chart;
    std::vector<std::string> warnings;
    std::string error;
    bool read;
    {
        py::gil_scoped_release release;
        read = swingkit::reader::ReadChartFile(path, options, chart, warnings, error);
    }
    py::dict result;
    if (!read) {
        result["error"] = FileNameText(error);
        return result;
    }
    result["error"] = py::none();
    std::vector<int32_t> dates, minutes;
    dates.reserve(chart.time.size());
    minutes.reserve(chart.time.size());
    for (const swingkit::reader::BarTime& t : chart.time) {
        dates.push_back(t.date);
        minutes.push_back(t.minute);
    }
    result["symbol"] = FileNameText(chart.symbol);
    result["code"] = py::str(chart.code);
    result["name"] = py::str(chart.name);
    result["period"] = swingkit::reader::PeriodName(chart.period);
    result["adjustment"] = swingkit::reader::AdjustmentName(chart.adjustment);
    py::list warningList;
    for (const std::string& w : warnings) {
        warningList.append(FileNameText(w));
    }
    result["warnings"] = warningList;
    result["date"] = ArrayOf(dates);
    result["minute"] = ArrayOf(minutes);
    result["open"] = ArrayOf(chart.open);
    result["high"] = ArrayOf(chart.high);
    result["low"] = ArrayOf(chart.low);
    result["close"] = ArrayOf(chart.close);
    result["volume"] = ArrayOf(chart.volume);
    if (!chart.amount.empty()) {
        result["amount"] = ArrayOf(chart.amount);
    }
    return result;
}

// The scan of a folder as the tool's `scan` makes it, listed, read and
// computed on `jobs` threads with the GIL released. Returns a dict: the
// table's columns in scan::TableColumns' order, each (name, type, values,
// given): texts and kinds as lists with None where empty, times as (dates,
// minutes) arrays, counts as int64 and prices as float32 arrays (NaN where
// empty), `given` a bool array; the number of rows; and the files skipped
// and failed as (file, reason), the notes and the warnings, each a list.
py::dict Scan(const py::bytes& folderBytes, unsigned jobs, const std::string& period) {
    namespace scan = swingkit::scan;
    const std::string folder = folderBytes;
    scan::ScanOptions options;
    options.jobs = jobs;
    options.read = OptionsOf(0, period);
    std::vector<std::string> notes;
    std::vector<scan::ScanRow> rows;
    {
        py::gil_scoped_release release;
        const std::vector<scan::ChartFile> files = scan::ListChartFiles(folder, notes);
        rows = scan::ScanFiles(
            files, options, [](std::size_t) {}, notes);
    }
    const std::vector<scan::Column>& columns = scan::TableColumns();
    std::size_t read = 0;
    for (const scan::ScanRow& r : rows) read += r.outcome == scan::Outcome::Read;
    // Per column: a list for texts and kinds, arrays for the rest.
    std::vector<py::list> texts(columns.size());
    std::vector<std::vector<int32_t>> dates(columns.size()), minutes(columns.size());
    std::vector<std::vector<int64_t>> counts(columns.size());
    std::vector<std::vector<uint8_t>> given(columns.size());
    std::vector<std::vector<float>> prices(columns.size());
    py::list skipped, failed, warnings;
    std::vector<scan::Cell> cells;
    const py::object none = py::none();
    for (const scan::ScanRow& r : rows) {
        for (const std::string& w : r.warnings) warnings.append(FileNameText(w));
        if (r.outcome != scan::Outcome::Read) {
            (r.outcome == scan::Outcome::Skipped ? skipped : failed)
                .append(py::make_tuple(FileNameText(r.file), FileNameText(r.message)));
            continue;
        }
        scan::TableCells(r, cells);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const scan::Cell& c = cells[k];
            given[k].push_back(!c.empty);
            switch (columns[k].type) {
                case scan::Cell::Type::Text:
                    texts[k].append(c.empty ? none : py::object(FileNameText(c.text)));
                    break;
                case scan::Cell::Type::Kind:
                    texts[k].append(c.empty ? none
                                            : py::object(py::str(c.kind == swingkit::VertexKind::Top
                                                                     ? "top"
                                                                     : "bottom")));
                    break;
                case scan::Cell::Type::Time:
                    dates[k].push_back(c.time.date);
                    minutes[k].push_back(c.time.minute);
                    break;
                case scan::Cell::Type::Count: counts[k].push_back(c.count); break;
                case scan::Cell::Type::Price:
                    prices[k].push_back(c.empty ? std::numeric_limits<float>::quiet_NaN()
                                                : c.price);
                    break;
            }
        }
    }
    py::list table;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        py::object values;
        switch (columns[k].type) {
            case scan::Cell::Type::Text:
            case scan::Cell::Type::Kind: values = texts[k]; break;
            case scan::Cell::Type::Time:
                values = py::make_tuple(ArrayOf(dates[k]), ArrayOf(minutes[k]));
                break;
            case scan::Cell::Type::Count: values = ArrayOf(counts[k]); break;
            case scan::Cell::Type::Price: values = ArrayOf(prices[k]); break;
        }
        static const char* const kTypes[] = {"text", "time", "count", "price", "kind"};
        table.append(py::make_tuple(columns[k].name, kTypes[static_cast<int>(columns[k].type)],
                                    values, ArrayOf(given[k]).attr("astype")("bool")));
    }
    py::list noteList;
    for (const std::string& n : notes) noteList.append(FileNameText(n));
    py::dict result;
    result["columns"] = table;
    result["rows"] = read;
    result["skipped"] = skipped;
    result["failed"] = failed;
    result["notes"] = noteList;
    result["warnings"] = warnings;
    return result;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The typed formula calls; use the functions of the swingkit package.";
    m.attr("__version__") = SWINGKIT_VERSION;
    const auto series = [](const char* name) { return py::arg(name).noconvert(); };
    m.def("stroke_vertices", &StrokeVertices, py::arg("high"), py::arg("low"), py::arg("close"),
          "Formula 1.");
    m.def(
        "vertex_line",
        [](py::handle vertices) { return OnVertexSeries(vertices, &swingkit::VertexLine, false); },
        py::arg("vertices"), "Formula 2.");
    m.def(
        "segment_line",
        [](py::handle vertices) { return OnVertexSeries(vertices, &swingkit::SegmentLine, true); },
        py::arg("vertices"), "Formula 3.");
    m.def("vertices", &Vertices, series("high"), series("low"), series("close"),
          "((bars, tops, prices, price bars) of the stroke vertices, the same of the segment "
          "vertices).");
    m.def(
        "known_stroke_kinds",
        [](py::handle high, py::handle low, py::handle close) {
            return KnownKinds(high, low, close, false);
        },
        py::arg("high"), py::arg("low"), py::arg("close"), "Formula 5.");
    m.def(
        "known_segment_kinds",
        [](py::handle high, py::handle low, py::handle close) {
            return KnownKinds(high, low, close, true);
        },
        py::arg("high"), py::arg("low"), py::arg("close"), "Formula 6.");
    m.def("events", &Events, series("high"), series("low"), series("close"),
          "(known bars, is segment, is added, bars, is top, prices) of every change of the known "
          "vertices.");
    m.def("read_chart", &ReadChart, py::arg("path"), py::arg("price_scale"), py::arg("period"),
          "The columns of a chart file as a dict, or the reader's message as its error.");
    m.def("scan", &Scan, py::arg("folder"), py::arg("jobs"), py::arg("period"),
          "The scan of a folder: its table's columns, and the files skipped and failed.");
    py::list periods;
    for (const swingkit::reader::Period p : swingkit::reader::kBuildablePeriods) {
        periods.append(swingkit::reader::PeriodName(p));
    }
    m.attr("PERIODS") = py::tuple(periods);
    m.attr("MAX_PRICE_SCALE") = swingkit::reader::kMaxPriceScale;
}
