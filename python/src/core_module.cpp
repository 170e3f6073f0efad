// swingkit._core: the typed formula calls on numpy arrays. Contiguous 1-D
// float32 arrays are taken as they are; anything else goes through the
// package's conversion (swingkit._series and swingkit._bars), which checks it
// and raises ValueError naming the argument. The results are allocated with
// the GIL held, and every formula, a chart file's reading, a folder's scan, a
// period's bars and a picture run with the GIL released. Times cross as
// nanoseconds since 1970-01-01 (a pandas timestamp's value), converted by the
// reader's calendar.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <swingkit/swingkit.h>

#include "pictures/frame.h"
#include "pictures/page.h"
#include "pictures/svg.h"
#include "pictures/theme.h"
#include "reader/ascii.h"
#include "reader/calendar.h"
#include "reader/chart_reader.h"
#include "reader/names.h"
#include "reader/periods.h"
#include "reader/utf8.h"
#include "reader/words.h"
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
// seven arrays in the events' order: the known bar, whether it is a segment,
// whether it was added, the vertex's bar, whether it is a top, its price and
// the bar the price came from (a segment vertex's is its stroke vertex's).
// The package converts the chart's columns first, naming them in its errors.
py::tuple Events(const Series& high, const Series& low, const Series& close) {
    const int32_t n = CommonCount(high, low);
    const float firstClose = FirstClose(close, n);
    std::vector<swingkit::VertexEvent> events;
    std::vector<int32_t> priceBars(static_cast<std::size_t>(n));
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
        swingkit::KnownStrokePriceBars(n, priceBars.data(), high.data(), low.data());
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    const auto found = static_cast<py::ssize_t>(events.size());
    py::array_t<int64_t> knownBars(found), bars(found), sources(found);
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
        sources.mutable_data()[k] = priceBars[static_cast<std::size_t>(e.bar)];
    }
    return py::make_tuple(knownBars, segments, added, bars, tops, prices, sources);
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

// ---- Zones -------------------------------------------------------------------
//
// A zone's prices are vertex prices, compared and never computed, so each is
// the float of one vertex of its level. Which vertex it is follows from the
// zone's moves, never from the value: among the vertices that the figure is
// taken over, the one the figure's comparisons pick, the earliest where two
// share a float. So the package can give the chart's own value at that
// vertex's price bar.

// A vertex of a level's series: its bar, its price (above 0), whether it is
// a top, and the bar its price came from.
struct LevelVertex {
    int32_t bar;
    float price;
    bool top;
    int32_t priceBar;
};

// The vertices (at most four per zone) that a zone's figures came from:
// places in the run of vertices from the zone's first.
struct ZoneSources {
    int32_t top, bottom, high, low;
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The sources of a zone's figures over `v`, its vertices from its first on,
// of which there are `moves` + 1 (only its three opening moves' four where
// `moves` is 0: the top and the bottom alone). A move's high is the higher
// of its two vertices, its start where they are equal; the top is the
// lowest of the three opening moves' highs, the earliest of equal ones; the
// bottom likewise of the lows; the high and the low the extremes of all the
// vertices, the earliest of equal ones.
ZoneSources SourcesOf(const LevelVertex* v, int32_t moves) {
    const auto moveHigh = [v](int32_t j) { return v[j + 1].price > v[j].price ? j + 1 : j; };
    const auto moveLow = [v](int32_t j) { return v[j + 1].price < v[j].price ? j + 1 : j; };
    ZoneSources s{moveHigh(0), moveLow(0), 0, 0};
    for (int32_t j = 1; j < 3; ++j) {
        if (v[moveHigh(j)].price < v[s.top].price) s.top = moveHigh(j);
        if (v[moveLow(j)].price > v[s.bottom].price) s.bottom = moveLow(j);
    }
    for (int32_t j = 1; j <= moves; ++j) {
        if (v[j].price > v[s.high].price) s.high = j;
        if (v[j].price < v[s.low].price) s.low = j;
    }
    return s;
}

// The zones' fault that would mean the sources are not the zone's: raised
// rather than giving a price of another vertex.
[[noreturn]] void ZoneMismatch(const char* what, int32_t firstBar) {
    throw std::logic_error(std::string("the ") + what + " of the zone from bar " +
                           std::to_string(firstBar) + " is not its vertices'");
}

// The vertices of a vertex series of one level: its bars from 1 on whose
// value is above 0 (bar 0, formula 1's first close, starts no move), with
// their kinds and the price bars of the stroke vertices at those bars.
std::vector<LevelVertex> LevelVertices(int32_t count, const float* series,
                                       const swingkit::VertexKind* kinds,
                                       const int32_t* priceBars) {
    std::vector<LevelVertex> vertices;
    for (int32_t b = 1; b < count; ++b) {
        if (series[b] > 0.0f) {
            vertices.push_back({b, series[b], kinds[b] == swingkit::VertexKind::Top, priceBars[b]});
        }
    }
    return vertices;
}

// A 2-D array of `rows` rows of `columns` values.
template <typename T>
py::array_t<T> Rows(py::ssize_t rows, std::size_t columns) {
    return py::array_t<T>({rows, static_cast<py::ssize_t>(columns)});
}

// The zones of the levels asked (VertexZones over formula 1's output), as
// arrays in VertexZones' order: whether each is a segment zone, its first
// and last bar, its moves and exit (ZoneExit's value), and for its top,
// bottom, high and low (the four rows of the last three) the price, the bar
// that price came from and whether its vertex is a top.
// The package converts the chart's columns first, naming them in its errors.
py::tuple Zones(const Series& high, const Series& low, const Series& close, int32_t levelMask) {
    const int32_t n = CommonCount(high, low);
    const float firstClose = FirstClose(close, n);
    const std::size_t size = static_cast<std::size_t>(n);
    if (levelMask < 1 || levelMask > 3) throw py::value_error("unknown levels");
    const auto levels = static_cast<swingkit::VertexLevels>(levelMask);
    std::vector<swingkit::Zone> zones;
    std::vector<ZoneSources> sources;
    std::vector<const LevelVertex*> firsts;
    std::vector<LevelVertex> strokeList, segmentList;
    {
        py::gil_scoped_release release;
        std::vector<float> strokes(size), segments(size);
        std::vector<swingkit::VertexKind> strokeKinds(size), segmentKinds(size);
        std::vector<int32_t> priceBars(size);
        swingkit::StrokeVertices(n, strokes.data(), high.data(), low.data(), firstClose,
                                 strokeKinds.data());
        swingkit::SegmentVertices(n, segments.data(), strokes.data(), segmentKinds.data());
        swingkit::StrokePriceBars(n, priceBars.data(), high.data(), low.data());
        strokeList = LevelVertices(n, strokes.data(), strokeKinds.data(), priceBars.data());
        segmentList = LevelVertices(n, segments.data(), segmentKinds.data(), priceBars.data());
        // Counted first, so that the room is taken outside the pass, which
        // may not throw: the second pass only fills it.
        std::size_t found = 0;
        swingkit::VertexZones(n, strokes.data(), levels,
                              [&](const swingkit::Zone&) noexcept { ++found; });
        zones.reserve(found);
        swingkit::VertexZones(n, strokes.data(), levels,
                              [&](const swingkit::Zone& zone) noexcept { zones.push_back(zone); });
        for (const swingkit::Zone& z : zones) {
            const std::vector<LevelVertex>& list =
                z.level == swingkit::VertexLevel::Stroke ? strokeList : segmentList;
            const auto first =
                std::lower_bound(list.begin(), list.end(), z.firstBar,
                                 [](const LevelVertex& v, int32_t bar) { return v.bar < bar; });
            const auto at = static_cast<std::size_t>(first - list.begin());
            if (first == list.end() || first->bar != z.firstBar || z.moves < 3 ||
                list.size() - at <= static_cast<std::size_t>(z.moves) ||
                first[z.moves].bar != z.lastBar) {
                ZoneMismatch("moves", z.firstBar);
            }
            const ZoneSources s = SourcesOf(&*first, z.moves);
            if (!SameBits(first[s.top].price, z.top)) ZoneMismatch("top", z.firstBar);
            if (!SameBits(first[s.bottom].price, z.bottom)) ZoneMismatch("bottom", z.firstBar);
            if (!SameBits(first[s.high].price, z.high)) ZoneMismatch("high", z.firstBar);
            if (!SameBits(first[s.low].price, z.low)) ZoneMismatch("low", z.firstBar);
            sources.push_back(s);
            firsts.push_back(&*first);
        }
    }
    const auto found = static_cast<py::ssize_t>(zones.size());
    py::array_t<bool> segment(found);
    py::array_t<int64_t> firstBars(found), lastBars(found), moves(found);
    py::array_t<int8_t> exits(found);
    auto prices = Rows<float>(4, zones.size());
    auto priceBars = Rows<int64_t>(4, zones.size());
    auto tops = Rows<bool>(4, zones.size());
    auto price = prices.mutable_unchecked<2>();
    auto priceBar = priceBars.mutable_unchecked<2>();
    auto top = tops.mutable_unchecked<2>();
    for (py::ssize_t k = 0; k < found; ++k) {
        const swingkit::Zone& z = zones[static_cast<std::size_t>(k)];
        const ZoneSources& s = sources[static_cast<std::size_t>(k)];
        const LevelVertex* v = firsts[static_cast<std::size_t>(k)];
        segment.mutable_data()[k] = z.level == swingkit::VertexLevel::Segment;
        firstBars.mutable_data()[k] = z.firstBar;
        lastBars.mutable_data()[k] = z.lastBar;
        moves.mutable_data()[k] = z.moves;
        exits.mutable_data()[k] = static_cast<int8_t>(z.exit);
        const int32_t picks[4] = {s.top, s.bottom, s.high, s.low};
        for (py::ssize_t f = 0; f < 4; ++f) {
            const LevelVertex& source = v[picks[f]];
            price(f, k) = source.price;
            priceBar(f, k) = source.priceBar;
            top(f, k) = source.top;
        }
    }
    return py::make_tuple(segment, firstBars, lastBars, moves, exits, prices, priceBars, tops);
}

// The last zone of one level known at each bar (KnownZones), as its records:
// at each bar where it changed, whether one is known, its first bar, exit,
// and for its top and bottom (the two rows of the last three) the price, the
// bar the price came from and whether its vertex is a top; and formula 12's
// or 13's value at every bar. A record's vertices are those of the chart cut
// after its bar, which the events of its level up to that bar leave.
// The package converts the chart's columns first, naming them in its errors.
py::tuple KnownZones(const Series& high, const Series& low, const Series& close, bool segments) {
    const int32_t n = CommonCount(high, low);
    if (CountOf(close, "close") != n) {
        throw py::value_error("close has " + std::to_string(close.shape(0)) +
                              " values but high has " + std::to_string(n));
    }
    const float firstClose = n > 0 ? close.data()[0] : 0.0f;
    const swingkit::VertexLevel level =
        segments ? swingkit::VertexLevel::Segment : swingkit::VertexLevel::Stroke;
    const swingkit::VertexLevels levels =
        segments ? swingkit::VertexLevels::Segments : swingkit::VertexLevels::Strokes;
    std::vector<swingkit::KnownZone> records;
    std::vector<swingkit::VertexEvent> events;
    std::vector<ZoneSources> sources;
    std::vector<std::array<LevelVertex, 4>> opening;
    Series places = ForEveryBar(n);
    // Only a failed allocation throws in the sinks, which must not throw: the
    // exception is kept and raised once the call has returned.
    std::exception_ptr failure;
    {
        py::gil_scoped_release release;
        const auto keep = [&failure](auto& list, const auto& item) noexcept {
            if (failure) return;
            try {
                list.push_back(item);
            } catch (...) {
                failure = std::current_exception();
            }
        };
        swingkit::KnownZones(n, high.data(), low.data(), firstClose, levels,
                             [&](const swingkit::KnownZone& z) noexcept { keep(records, z); });
        swingkit::VertexEvents(n, high.data(), low.data(), firstClose, levels,
                               [&](const swingkit::VertexEvent& e) noexcept { keep(events, e); });
        swingkit::KnownZonePlaces(n, places.mutable_data(), high.data(), low.data(), close.data(),
                                  level);
    }
    if (failure) std::rethrow_exception(failure);
    {
        py::gil_scoped_release release;
        std::vector<int32_t> priceBars(static_cast<std::size_t>(n));
        swingkit::KnownStrokePriceBars(n, priceBars.data(), high.data(), low.data());
        // The vertices of the series known at the record's bar, by bar.
        std::map<int32_t, LevelVertex> known;
        std::size_t next = 0;
        for (const swingkit::KnownZone& r : records) {
            for (; next < events.size() && events[next].knownBar <= r.knownBar; ++next) {
                const swingkit::VertexEvent& e = events[next];
                if (e.change == swingkit::VertexChange::Removed) {
                    known.erase(e.bar);
                } else if (e.bar > 0 && e.price > 0.0f) {
                    known[e.bar] = {e.bar, e.price, e.kind == swingkit::VertexKind::Top,
                                    priceBars[static_cast<std::size_t>(e.bar)]};
                }
            }
            std::array<LevelVertex, 4> v{};
            ZoneSources s{0, 0, 0, 0};
            if (r.known) {
                auto at = known.find(r.zone.firstBar);
                for (std::size_t k = 0; k < v.size(); ++k, ++at) {
                    if (at == known.end()) ZoneMismatch("moves", r.zone.firstBar);
                    v[k] = at->second;
                }
                s = SourcesOf(v.data(), 0);
                if (!SameBits(v[s.top].price, r.zone.top)) ZoneMismatch("top", r.zone.firstBar);
                if (!SameBits(v[s.bottom].price, r.zone.bottom)) {
                    ZoneMismatch("bottom", r.zone.firstBar);
                }
            }
            sources.push_back(s);
            opening.push_back(v);
        }
    }
    const auto found = static_cast<py::ssize_t>(records.size());
    py::array_t<int64_t> knownBars(found), firstBars(found);
    py::array_t<bool> given(found);
    py::array_t<int8_t> exits(found);
    auto prices = Rows<float>(2, records.size());
    auto priceBars = Rows<int64_t>(2, records.size());
    auto tops = Rows<bool>(2, records.size());
    auto price = prices.mutable_unchecked<2>();
    auto priceBar = priceBars.mutable_unchecked<2>();
    auto top = tops.mutable_unchecked<2>();
    for (py::ssize_t k = 0; k < found; ++k) {
        const swingkit::KnownZone& r = records[static_cast<std::size_t>(k)];
        const ZoneSources& s = sources[static_cast<std::size_t>(k)];
        const std::array<LevelVertex, 4>& v = opening[static_cast<std::size_t>(k)];
        knownBars.mutable_data()[k] = r.knownBar;
        given.mutable_data()[k] = r.known;
        firstBars.mutable_data()[k] = r.known ? r.zone.firstBar : -1;
        exits.mutable_data()[k] = static_cast<int8_t>(r.zone.exit);
        const int32_t picks[2] = {s.top, s.bottom};
        for (py::ssize_t f = 0; f < 2; ++f) {
            const LevelVertex& source = v[static_cast<std::size_t>(picks[f])];
            price(f, k) = r.known ? source.price : std::numeric_limits<float>::quiet_NaN();
            priceBar(f, k) = r.known ? source.priceBar : -1;
            top(f, k) = source.top;
        }
    }
    return py::make_tuple(knownBars, given, firstBars, exits, prices, priceBars, tops, places);
}

// ---- Times -------------------------------------------------------------------

namespace reader = swingkit::reader;

constexpr int64_t kMinuteNs = 60'000'000'000;
constexpr int64_t kDayNs = 1440 * kMinuteNs;
constexpr int64_t kMaxNs = std::numeric_limits<int64_t>::max();

// The nanoseconds since 1970-01-01 of a bar time (a daily bar at midnight);
// false past the last time a pandas timestamp holds (2262-04-11 23:47:16).
bool NanosecondsOf(reader::BarTime time, int64_t& ns) {
    const int64_t day = reader::DayNumber(time.date);
    const int64_t minute = int64_t{time.minute < 0 ? 0 : time.minute} * kMinuteNs;
    if (day > (kMaxNs - minute) / kDayNs) return false;
    ns = day * kDayNs + minute;
    return true;
}

// The last whole minute a pandas timestamp holds, as the reader writes times.
std::string LastTimestampText() {
    const int64_t minutes = kMaxNs / kMinuteNs;
    const auto day = minutes / 1440;
    return reader::FormatTime(
        {reader::DateOfDayNumber(day), static_cast<int32_t>(minutes - day * 1440)});
}

// The first bar of `chart` whose time a pandas timestamp cannot hold, or
// chart.Bars() when it holds them all. Times increase, so the last is
// looked at first.
std::size_t FirstBarPastTimestamps(const reader::Chart& chart) {
    int64_t ns = 0;
    if (chart.time.empty() || NanosecondsOf(chart.time.back(), ns)) return chart.Bars();
    const auto past = std::partition_point(chart.time.begin(), chart.time.end(),
                                           [&](reader::BarTime t) { return NanosecondsOf(t, ns); });
    return static_cast<std::size_t>(past - chart.time.begin());
}

// "NAME: bar N of M at TIME lies after ..., the last time pandas holds".
std::string PastTimestamps(const std::string& name, const reader::Chart& chart, std::size_t bar) {
    return name + ": bar " + std::to_string(bar + 1) + " of " + std::to_string(chart.Bars()) +
           " at " + reader::FormatTime(chart.time[bar]) + " lies after " + LastTimestampText() +
           ", the last time a pandas timestamp holds";
}

// The times of a chart's bars as nanoseconds; every one must be held.
py::array_t<int64_t> TimesOf(const std::vector<reader::BarTime>& times) {
    py::array_t<int64_t> array(static_cast<py::ssize_t>(times.size()));
    int64_t* out = array.mutable_data();
    for (const reader::BarTime& t : times) {
        if (!NanosecondsOf(t, *out++)) throw py::value_error("a time past 2262 reached the frame");
    }
    return array;
}

// Bar times from nanoseconds, which the package has checked: whole minutes
// from 1800-01-01 on; `daily` for bars without a time of day.
std::vector<reader::BarTime> BarTimesOf(const py::array_t<int64_t, py::array::c_style>& ns,
                                        bool daily) {
    std::vector<reader::BarTime> times(static_cast<std::size_t>(ns.shape(0)));
    const int64_t* in = ns.data();
    for (reader::BarTime& t : times) {
        const int64_t value = *in++;
        int64_t day = value / kDayNs;
        int64_t rest = value % kDayNs;
        if (rest < 0) {
            --day;
            rest += kDayNs;
        }
        t.date = reader::DateOfDayNumber(day);
        t.minute = daily ? -1 : static_cast<int32_t>(rest / kMinuteNs);
    }
    return times;
}

// ---- Reading and scanning ----------------------------------------------------

// The reader's options from read_chart's and scan's arguments: a price scale
// for every file (0 for the file's own), one for codes the market table does
// not know (0 for none), one per symbol, and a period's name ("" for the
// file's own).
reader::ReadOptions OptionsOf(int32_t priceScale, int32_t unknownCodeScale,
                              const std::vector<std::pair<std::string, int32_t>>& symbolScales,
                              const std::string& period) {
    reader::ReadOptions options;
    options.priceScale = priceScale;
    options.unknownCodeScale = unknownCodeScale;
    for (const auto& [symbol, scale] : symbolScales) {
        options.symbolScales.emplace_back(reader::LowerAscii(symbol), scale);
    }
    if (!period.empty()) {
        reader::Period p;
        if (!reader::ParsePeriod(period, p)) {
            throw py::value_error("unknown period '" + period + "'");
        }
        options.period = p;
    }
    return options;
}

const char* FaultName(reader::ReadFault fault) {
    switch (fault) {
        case reader::ReadFault::Invalid: break;
        case reader::ReadFault::NotAChart: return "not_a_chart";
        case reader::ReadFault::NoPriceScale: return "no_price_scale";
        case reader::ReadFault::PeriodNotBuilt: return "period_not_built";
    }
    return "invalid";
}

// Reads a list of codes and names (the tool's --names) from the file whose
// name's bytes are `path`. Returns a dict of the reader's error message,
// None when the list was read, and then the list; and its warnings.
py::dict ReadNames(const py::bytes& pathBytes) {
    const std::string path = pathBytes;
    auto list = std::make_shared<reader::NameList>();
    std::vector<std::string> warnings;
    std::string error;
    bool read;
    {
        py::gil_scoped_release release;
        read = reader::ReadNameList(std::filesystem::path(path), *list, warnings, error);
    }
    py::dict result;
    result["error"] = read ? py::object(py::none()) : py::object(FileNameText(error));
    result["list"] = read ? py::cast(list) : py::object(py::none());
    py::list warningList;
    for (const std::string& w : warnings) warningList.append(FileNameText(w));
    result["warnings"] = warningList;
    return result;
}

// Reads a chart file with the reader of the command-line tool. `path` holds
// the file name's bytes (os.fsencode). Returns a dict of the reader's error
// message, None when the file was read, and then the symbol, the code, name,
// period and adjustment, the warnings and the columns (times as nanoseconds,
// prices, volume, amount when the file has it). A file read with a time past
// what a pandas timestamp holds is an error naming its first such bar.
py::dict ReadChart(const py::bytes& pathBytes, int32_t priceScale, const std::string& period,
                   std::shared_ptr<reader::NameList> names) {
    const std::string path = pathBytes;
    reader::ReadOptions options = OptionsOf(priceScale, 0, {}, period);
    options.names = std::move(names);
    reader::Chart chart;
    std::vector<std::string> warnings;
    reader::ReadError error;
    bool read;
    {
        py::gil_scoped_release release;
        read = reader::ReadChartFile(path, options, chart, warnings, error);
        if (read) {
            const std::size_t past = FirstBarPastTimestamps(chart);
            if (past < chart.Bars()) {
                error.fault = reader::ReadFault::Invalid;
                error.message = PastTimestamps(path, chart, past);
                read = false;
            }
        }
    }
    py::dict result;
    if (!read) {
        result["error"] = FileNameText(error.message);
        result["fault"] = FaultName(error.fault);
        return result;
    }
    result["error"] = py::none();
    result["symbol"] = FileNameText(chart.symbol);
    result["code"] = py::str(chart.code);
    result["name"] = py::str(chart.name);
    result["period"] = reader::PeriodName(chart.period);
    result["adjustment"] = reader::AdjustmentName(chart.adjustment);
    py::list warningList;
    for (const std::string& w : warnings) {
        warningList.append(FileNameText(w));
    }
    result["warnings"] = warningList;
    result["time"] = TimesOf(chart.time);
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
// computed on `jobs` threads with the GIL released. A chart with a time past
// what a pandas timestamp holds fails, named with its first such bar. Ctrl-C
// (a pending KeyboardInterrupt, looked for ten times a second with the GIL)
// stops the scan once the files begun are done, and is raised. Returns a
// dict: the table's columns in scan::TableColumns' order, each (name, type,
// values, given): texts and kinds as lists with None where empty, a column
// of words as (codes, words) with the code -1 where empty, times as
// nanoseconds, counts as int64 and prices as float32 arrays (NaN where
// empty), `given` a bool array; the number of rows; and the files skipped and
// failed as (file, reason), the notes and the warnings, each a list.
// The code of a cell of a column of words: its word's place among them, -1
// when empty. A word the column does not list is a fault of the scan's.
int8_t WordCode(const swingkit::scan::Column& column, const swingkit::scan::Cell& cell,
                const std::string& file) {
    if (cell.empty) return -1;
    for (int32_t w = 0; w < column.wordCount; ++w) {
        if (cell.text == column.words[w]) return static_cast<int8_t>(w);
    }
    throw std::logic_error(file + ": the scan's column " + column.name + " holds '" + cell.text +
                           "', which is none of its words");
}

py::dict Scan(const py::bytes& folderBytes, unsigned jobs, const std::string& period,
              int32_t unknownCodeScale,
              const std::vector<std::pair<std::string, int32_t>>& symbolScales,
              std::shared_ptr<reader::NameList> names) {
    namespace scan = swingkit::scan;
    const std::string folder = folderBytes;
    scan::ScanOptions options;
    options.jobs = jobs;
    options.read = OptionsOf(0, unknownCodeScale, symbolScales, period);
    options.read.names = std::move(names);
    options.checkChart = [](const scan::ChartFile& file, const reader::Chart& chart,
                            std::string& error) {
        const std::size_t past = FirstBarPastTimestamps(chart);
        if (past == chart.Bars()) return true;
        error = PastTimestamps(file.path, chart, past);
        return false;
    };
    std::atomic<bool> stop{false};
    options.stop = &stop;
    std::vector<std::string> notes;
    std::vector<scan::ScanRow> rows;
    {
        py::gil_scoped_release release;
        const std::vector<scan::ChartFile> files = scan::ListChartFiles(folder, notes);
        rows = scan::ScanFiles(
            files, options,
            [&stop](std::size_t) {
                if (stop) return;
                py::gil_scoped_acquire acquire;
                // The exception it sets stays pending until the scan returns.
                if (PyErr_CheckSignals() != 0) stop = true;
            },
            notes);
    }
    if (stop) throw py::error_already_set();
    const std::vector<scan::Column>& columns = scan::TableColumns();
    std::size_t read = 0;
    for (const scan::ScanRow& r : rows) read += r.outcome == scan::Outcome::Read;
    // Per column: a list for texts and kinds, the words' codes (-1 for
    // empty) for a column of words, arrays for the rest.
    std::vector<py::list> texts(columns.size());
    std::vector<std::vector<int8_t>> codes(columns.size());
    std::vector<std::vector<int64_t>> times(columns.size());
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
            if (columns[k].words != nullptr) {
                codes[k].push_back(WordCode(columns[k], c, r.file));
                continue;
            }
            switch (columns[k].type) {
                case scan::Cell::Type::Text:
                    texts[k].append(c.empty ? none : py::object(FileNameText(c.text)));
                    break;
                case scan::Cell::Type::Kind:
                    texts[k].append(c.empty ? none
                                            : py::object(py::str(reader::VertexKindWord(
                                                  static_cast<int32_t>(c.kind)))));
                    break;
                case scan::Cell::Type::Time: {
                    int64_t ns = 0;
                    // Every time of a row read is at or before its last, which the hook checked.
                    if (!c.empty && !NanosecondsOf(c.time, ns)) {
                        throw py::value_error(r.file + ": a time past 2262 reached the table");
                    }
                    times[k].push_back(ns);
                    break;
                }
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
        if (columns[k].words != nullptr) {
            py::list words;
            for (int32_t w = 0; w < columns[k].wordCount; ++w) words.append(columns[k].words[w]);
            table.append(py::make_tuple(columns[k].name, "word",
                                        py::make_tuple(ArrayOf(codes[k]), py::tuple(words)),
                                        ArrayOf(given[k]).attr("astype")("bool")));
            continue;
        }
        py::object values;
        switch (columns[k].type) {
            case scan::Cell::Type::Text:
            case scan::Cell::Type::Kind: values = texts[k]; break;
            case scan::Cell::Type::Time: values = ArrayOf(times[k]); break;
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

// ---- Charts from frames ------------------------------------------------------

using Prices = py::array_t<float, py::array::c_style>;
using Doubles = py::array_t<double, py::array::c_style>;
using Nanoseconds = py::array_t<int64_t, py::array::c_style>;

template <typename T>
std::vector<T> VectorOf(const py::array_t<T, py::array::c_style>& array) {
    const T* data = array.data();
    return std::vector<T>(data, data + array.shape(0));
}

reader::Period PeriodNamed(const std::string& name) {
    for (int32_t k = 0; k <= static_cast<int32_t>(reader::Period::Minute60); ++k) {
        const auto period = static_cast<reader::Period>(k);
        if (name == reader::PeriodName(period)) return period;
    }
    throw py::value_error("unknown period '" + name + "'");
}

reader::Adjustment AdjustmentNamed(const std::string& name) {
    for (int32_t k = 0; k <= static_cast<int32_t>(reader::Adjustment::Backward); ++k) {
        const auto adjustment = static_cast<reader::Adjustment>(k);
        if (name == reader::AdjustmentName(adjustment)) return adjustment;
    }
    return reader::Adjustment::Unstated;
}

// What the package hands over of a chart frame: the bars, which it has
// checked (times in order on whole minutes from 1800 on, finite prices,
// highs not below lows), and what names the chart, from its attrs.
struct FrameChart {
    Nanoseconds time;
    Prices open, high, low, close;
    Doubles volume;
    std::optional<Doubles> amount;
    std::string period, symbol, code, name, adjustment;
};

reader::Chart ChartOf(const FrameChart& frame) {
    const py::ssize_t bars = frame.time.shape(0);
    for (const py::ssize_t n : {frame.open.shape(0), frame.high.shape(0), frame.low.shape(0),
                                frame.close.shape(0), frame.volume.shape(0)}) {
        if (n != bars) throw py::value_error("the chart's columns differ in length");
    }
    if (frame.amount && frame.amount->shape(0) != bars) {
        throw py::value_error("the chart's columns differ in length");
    }
    reader::Chart chart;
    chart.period = PeriodNamed(frame.period);
    chart.symbol = frame.symbol;
    chart.code = frame.code;
    chart.name = frame.name;
    chart.adjustment = AdjustmentNamed(frame.adjustment);
    chart.time = BarTimesOf(frame.time, !reader::IsIntraday(chart.period));
    chart.open = VectorOf(frame.open);
    chart.high = VectorOf(frame.high);
    chart.low = VectorOf(frame.low);
    chart.close = VectorOf(frame.close);
    chart.volume = VectorOf(frame.volume);
    if (frame.amount) chart.amount = VectorOf(*frame.amount);
    return chart;
}

FrameChart FrameChartOf(const py::dict& frame) {
    FrameChart f{frame["time"].cast<Nanoseconds>(),
                 frame["open"].cast<Prices>(),
                 frame["high"].cast<Prices>(),
                 frame["low"].cast<Prices>(),
                 frame["close"].cast<Prices>(),
                 frame["volume"].cast<Doubles>(),
                 std::nullopt,
                 frame["period"].cast<std::string>(),
                 frame["symbol"].cast<std::string>(),
                 frame["code"].cast<std::string>(),
                 frame["name"].cast<std::string>(),
                 frame["adjustment"].cast<std::string>()};
    if (!frame["amount"].is_none()) f.amount = frame["amount"].cast<Doubles>();
    return f;
}

// The bars of `period` built from a frame's bars by the reader's BuildPeriod,
// as a dict of columns (times as nanoseconds), or the reader's message as its
// error; `name` (a file name's bytes, say) stands for the chart in the message.
py::dict BuildPeriod(const py::dict& frame, const std::string& period, const py::bytes& nameBytes) {
    const std::string name = nameBytes;
    const reader::Chart chart = ChartOf(FrameChartOf(frame));
    reader::Period target;
    if (!reader::ParsePeriod(period, target))
        throw py::value_error("unknown period '" + period + "'");
    reader::Chart built;
    std::string error;
    bool done = true;
    {
        py::gil_scoped_release release;
        // A chart of the period already is taken as it is, as the reader takes a file.
        if (chart.period == target) built = chart;
        else done = reader::BuildPeriod(name, chart, target, built, error);
    }
    py::dict result;
    result["error"] = done ? py::object(py::none()) : py::object(FileNameText(error));
    if (!done) return result;
    result["time"] = TimesOf(built.time);
    result["open"] = ArrayOf(built.open);
    result["high"] = ArrayOf(built.high);
    result["low"] = ArrayOf(built.low);
    result["close"] = ArrayOf(built.close);
    result["volume"] = ArrayOf(built.volume);
    result["amount"] =
        built.amount.empty() ? py::object(py::none()) : py::object(ArrayOf(built.amount));
    return result;
}

// The picture of a frame's chart with its lines, as the tool's `chart` draws
// it: (the standalone SVG, the interactive page). The package has checked the
// options.
py::tuple Draw(const py::dict& frame, int width, int height, int32_t last, int32_t first, bool log,
               const std::string& theme, int32_t priceScale) {
    reader::Chart chart = ChartOf(FrameChartOf(frame));
    // The pictures are valid UTF-8, names that are not included, as the tool's.
    chart.symbol = reader::ValidUtf8(chart.symbol);
    chart.code = reader::ValidUtf8(chart.code);
    chart.name = reader::ValidUtf8(chart.name);
    swingkit::pictures::PictureOptions options;
    options.width = width;
    options.height = height;
    options.last = last;
    options.first = first;
    options.log = log;
    options.priceScale = priceScale;
    options.theme = swingkit::pictures::FindTheme(theme);
    if (options.theme == nullptr) throw py::value_error("unknown theme '" + theme + "'");
    std::string svg, page;
    {
        py::gil_scoped_release release;
        swingkit::pictures::ChartLines lines;
        swingkit::pictures::ComputeLines(chart, lines);
        swingkit::pictures::WriteSvg(chart, lines, options, false, svg);
        swingkit::pictures::WriteHtml(chart, lines, options, page);
    }
    return py::make_tuple(py::str(svg), py::str(page));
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
          "(known bars, is segment, is added, bars, is top, prices, price bars) of every change "
          "of the known vertices.");
    m.def("zones", &Zones, series("high"), series("low"), series("close"), py::arg("levels"),
          "(is segment, first bars, last bars, moves, exits, prices, price bars, is top) of the "
          "zones, the last three with a row for each of top, bottom, high and low.");
    m.def("known_zones", &KnownZones, series("high"), series("low"), series("close"),
          py::arg("segments"),
          "(known bars, is known, first bars, exits, prices, price bars, is top) of the changes "
          "of the last zone known, the last three with a row for each of top and bottom; and "
          "formula 12's or 13's places.");
    py::class_<reader::NameList, std::shared_ptr<reader::NameList>>(
        m, "NameList", "A list of codes and names that read_names read.")
        .def("__len__", &reader::NameList::Size);
    m.def("read_names", &ReadNames, py::arg("path"),
          "A list of codes and names as a dict, or the reader's message as its error.");
    m.def("read_chart", &ReadChart, py::arg("path"), py::arg("price_scale"), py::arg("period"),
          py::arg("names").none(true),
          "The columns of a chart file as a dict, or the reader's message as its error.");
    m.def("scan", &Scan, py::arg("folder"), py::arg("jobs"), py::arg("period"),
          py::arg("unknown_code_scale"), py::arg("symbol_scales"), py::arg("names").none(true),
          "The scan of a folder: its table's columns, and the files skipped and failed.");
    m.def("build_period", &BuildPeriod, py::arg("frame"), py::arg("period"), py::arg("name"),
          "The bars of a period built from a chart's, or the reader's message as its error.");
    m.def("draw", &Draw, py::arg("frame"), py::arg("width"), py::arg("height"), py::arg("last"),
          py::arg("first"), py::arg("log"), py::arg("theme"), py::arg("price_scale"),
          "(SVG, page) of a chart.");
    py::list periods;
    for (const reader::Period p : reader::kBuildablePeriods) {
        periods.append(reader::PeriodName(p));
    }
    m.attr("PERIODS") = py::tuple(periods);
    py::list intraday;
    for (int32_t k = 0; k <= static_cast<int32_t>(reader::Period::Minute60); ++k) {
        const auto p = static_cast<reader::Period>(k);
        if (reader::IsIntraday(p)) intraday.append(reader::PeriodName(p));
    }
    m.attr("INTRADAY_PERIODS") = py::tuple(intraday);
    m.attr("PICTURE_SIZES") =
        py::make_tuple(swingkit::pictures::kMinWidth, swingkit::pictures::kMaxWidth,
                       swingkit::pictures::kMinHeight, swingkit::pictures::kMaxHeight);
    m.attr("MAX_PRICE_SCALE") = reader::kMaxPriceScale;
    // The categories of every kind column, in their order: top, bottom.
    static_assert(static_cast<int32_t>(swingkit::VertexKind::Top) == reader::kTopKind &&
                  static_cast<int32_t>(swingkit::VertexKind::Bottom) == reader::kBottomKind);
    m.attr("KINDS") = py::make_tuple(reader::kVertexKindWords[reader::kTopKind],
                                     reader::kVertexKindWords[reader::kBottomKind]);
    // The words of a zone's exit by ZoneExit's value (open, up, down), and of
    // a close's place against it by ZonePlace's value less 1 (above, inside,
    // below); the levels VertexZones takes by their value.
    static_assert(static_cast<int32_t>(swingkit::ZoneExit::Open) == 0 &&
                  static_cast<int32_t>(swingkit::ZoneExit::Up) == 1 &&
                  static_cast<int32_t>(swingkit::ZoneExit::Down) == 2);
    static_assert(static_cast<int32_t>(swingkit::ZonePlace::Above) == 1 &&
                  static_cast<int32_t>(swingkit::ZonePlace::Inside) == 2 &&
                  static_cast<int32_t>(swingkit::ZonePlace::Below) == 3);
    py::list exits, places;
    for (const char* word : reader::kZoneExitWords) exits.append(word);
    for (int32_t p = 1; p <= 3; ++p) places.append(reader::ZonePlaceWord(p));
    m.attr("ZONE_EXITS") = py::tuple(exits);
    m.attr("ZONE_PLACES") = py::tuple(places);
    py::dict zoneLevels;
    zoneLevels["strokes"] = static_cast<int32_t>(swingkit::VertexLevels::Strokes);
    zoneLevels["segments"] = static_cast<int32_t>(swingkit::VertexLevels::Segments);
    zoneLevels["all"] = static_cast<int32_t>(swingkit::VertexLevels::All);
    m.attr("ZONE_LEVELS") = zoneLevels;
    // The first time a chart may hold, 1800-01-01, as nanoseconds.
    m.attr("FIRST_TIME") = reader::DayNumber(reader::kFirstDate) * kDayNs;
    m.attr("LAST_TIMESTAMP") = LastTimestampText();
}
