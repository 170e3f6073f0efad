// Fuzz target for the formulas. The bytes become bars (bar_bytes.h), and
// every formula of the formula list runs on them through its terminal entry
// point, through its adapter without the guard and through its plain
// reference, with `out` and every input ending right at a no-access page, so
// that any read or write past `count` faults. Checked on every input: the
// calling contract (inputs unchanged, nothing written before the series,
// every bar written where the list says so), the same bits from the three
// ways of calling, the kinds of the typed calls against the plain ones, and
// what each formula promises of its result.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "fuzz/bar_bytes.h"
#include "fuzz/guarded_buffer.h"
#include "harness/float_bits.h"
#include "harness/plain_comparison.h"
#include "harness/reference/plain_formulas.h"
#include "harness/vertex_kinds.h"
#include "plugin/formula_list.h"

namespace {

using namespace swingkit;
using fuzz::FuzzBars;
using fuzz::GuardedBuffer;
using harness::BitsOf;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "formulas fuzz target: %s\n", what.c_str());
    std::abort();
}

std::string Bar(std::size_t i) { return "bar " + std::to_string(i); }

constexpr std::size_t kBufferBytes = static_cast<std::size_t>(fuzz::kMaxBars) * sizeof(float);

struct Buffers {
    GuardedBuffer high{kBufferBytes}, low{kBufferBytes}, close{kBufferBytes};
    GuardedBuffer vertices{kBufferBytes};  // the input of a vertex formula
    GuardedBuffer out{kBufferBytes}, other{kBufferBytes};
    GuardedBuffer kinds{kBufferBytes}, segmentKinds{kBufferBytes};
};

Buffers& TheBuffers() {
    static Buffers buffers;
    return buffers;
}

// `out` before a call: quiet NaNs that no formula computes, different for
// each salt.
void FillGarbage(float* values, std::size_t count, uint32_t salt) {
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t bits = 0xFFC00000u | (salt << 18) | (static_cast<uint32_t>(i) & 0x3FFFFu);
        std::memcpy(&values[i], &bits, sizeof bits);
    }
}

std::vector<float> Garbage(std::size_t count, uint32_t salt) {
    std::vector<float> values(count);
    FillGarbage(values.data(), count, salt);
    return values;
}

// Garbage placed at the end of `buffer` (nothing allocated: an input costs
// about as much as its bars).
float* PlaceGarbage(GuardedBuffer& buffer, std::size_t count, uint32_t salt) {
    auto* values = static_cast<float*>(buffer.Place(count * sizeof(float)));
    FillGarbage(values, count, salt);
    return values;
}

std::vector<float> Read(const float* series, std::size_t count) {
    return std::vector<float>(series, series + count);
}

VertexKind* PlaceKinds(GuardedBuffer& buffer, std::size_t count) {
    auto* kinds = static_cast<VertexKind*>(buffer.Place(count * sizeof(VertexKind)));
    for (std::size_t i = 0; i < count; ++i) kinds[i] = static_cast<VertexKind>(harness::kGuardInt);
    return kinds;
}

// `count` values at `got` and at `want` bit for bit, or a failure naming
// `name` and `what` (the message made only then).
void CheckSame(const std::string& name, const char* what, const float* got, const float* want,
               std::size_t count) {
    if (count == 0 || std::memcmp(got, want, count * sizeof(float)) == 0) return;
    const std::string title = name + what;
    std::string text = title + " differ:";
    for (const std::string& d :
         harness::BitDifferences(title, Read(got, count), Read(want, count), count, 5))
        text += "\n  " + d;
    Fail(text);
}

// A series placed at the end of its buffer, checked after every call.
struct Placed {
    const char* name;
    const GuardedBuffer& buffer;
    const float* data;
    const std::vector<float>& values;
};

void CheckUnchanged(const std::vector<Placed>& inputs, const char* call) {
    for (const Placed& in : inputs) {
        if (!in.values.empty() &&
            std::memcmp(in.data, in.values.data(), in.values.size() * sizeof(float)) != 0) {
            Fail(std::string(call) + " changed its input " + in.name);
        }
    }
    const Buffers& b = TheBuffers();
    for (const GuardedBuffer* buffer :
         {&b.high, &b.low, &b.close, &b.vertices, &b.out, &b.other, &b.kinds, &b.segmentKinds}) {
        if (!buffer->FrontIntact()) Fail(std::string(call) + " wrote before the start of a series");
    }
}

// Runs `f` on `what` through its entry point (twice, with other garbage in
// `out`, when it writes every bar), through its adapter without the guard and
// through its plain reference (on the first PlainMostBars bars, and for a
// reference that recomputes every prefix only on a short chart); returns
// `out`.
std::vector<float> RunFormula(const FormulaInfo& f, const char* what, int32_t count, const float* a,
                              const float* b, const float* c, const std::vector<Placed>& inputs) {
    const std::size_t n = static_cast<std::size_t>(count);
    GuardedBuffer& outBuffer = TheBuffers().out;
    const std::string name = "formula " + std::to_string(f.number) + " on " + what;
    float* out = PlaceGarbage(outBuffer, n, 1);
    f.func(count, out, a, b, c);
    CheckUnchanged(inputs, name.c_str());
    const std::vector<float> result = Read(out, n);
    if (f.writesEveryBar) {
        out = PlaceGarbage(outBuffer, n, 2);
        f.func(count, out, a, b, c);
        CheckSame(name, ": out after a call with other values in it", out, result.data(), n);
    }
    out = PlaceGarbage(outBuffer, n, 1);
    f.adapter(count, out, a, b, c);
    CheckUnchanged(inputs, name.c_str());
    CheckSame(name, ": out of the adapter and of the entry point", out, result.data(), n);
    // The plain reference on as many bars as it takes (PlainMostBars), and
    // the entry point on as many; one that recomputes every prefix only on a
    // chart of at most kPrefixBars bars (the known-vertices target compares
    // those on the first bars of every chart).
    const int32_t plainMost = harness::PlainMostBars(f.number);
    if (plainMost < INT32_MAX && count > fuzz::kPrefixBars) return result;
    const int32_t most = std::min(count, plainMost);
    const std::size_t m = static_cast<std::size_t>(most);
    std::vector<float> plain = Garbage(m, 1);
    harness::PlainFormula(f.number)(most, plain.data(), a, b, c);
    CheckUnchanged(inputs, name.c_str());
    const float* head = result.data();
    if (most < count) {
        out = PlaceGarbage(outBuffer, m, 1);
        f.func(most, out, a, b, c);
        head = out;
    }
    CheckSame(name, ": out of the plain reference and of the entry point", head, plain.data(), m);
    return result;
}

// Formula 1: tops and bottoms alternate from bar 1 on, each is the high (a
// top) or low (a bottom) of a bar after the vertex before it, bar 0 holds
// the first close, and every other bar 0. Returns the kinds.
std::vector<VertexKind> CheckStrokeVertices(const FuzzBars& bars, const float* high,
                                            const float* low, const std::vector<float>& result,
                                            const std::vector<Placed>& inputs) {
    const std::size_t n = bars.high.size();
    Buffers& b = TheBuffers();
    VertexKind* kinds = PlaceKinds(b.kinds, n);
    float* out = PlaceGarbage(b.other, n, 3);
    StrokeVertices(bars.count, out, high, low, bars.close[0], kinds);
    CheckUnchanged(inputs, "StrokeVertices with kinds");
    CheckSame("formula 1", ": out with kinds and without", out, result.data(), n);

    std::vector<VertexKind> kindList(kinds, kinds + n);
    if (BitsOf(result[0]) != BitsOf(bars.close[0]))
        Fail("formula 1: bar 0 does not hold the first close");
    if (kindList[0] != VertexKind::None) Fail("formula 1: a vertex at bar 0");
    std::size_t lastBar = 0;
    VertexKind lastKind = VertexKind::None;
    for (std::size_t i = 1; i < n; ++i) {
        const VertexKind k = kindList[i];
        if (k == VertexKind::None) {
            if (BitsOf(result[i]) != 0)
                Fail("formula 1: " + Bar(i) + " holds no vertex but is not 0");
            continue;
        }
        if (k != VertexKind::Top && k != VertexKind::Bottom)
            Fail("formula 1: no kind at " + Bar(i));
        if (k == lastKind)
            Fail("formula 1: two vertices of one kind in a row, " + Bar(lastBar) + " and " +
                 Bar(i));
        if (std::isnan(result[i])) Fail("formula 1: a NaN vertex at " + Bar(i));
        const std::vector<float>& prices = k == VertexKind::Top ? bars.high : bars.low;
        bool found = false;
        for (std::size_t j = lastBar + 1; j <= i && !found; ++j)
            found = BitsOf(prices[j]) == BitsOf(result[i]);
        if (!found) {
            Fail(std::string("formula 1: the ") + KindName(k) + " at " + Bar(i) + " is the " +
                 (k == VertexKind::Top ? "high" : "low") + " of no bar after the vertex at " +
                 Bar(lastBar));
        }
        lastBar = i;
        lastKind = k;
    }
    return kindList;
}

// Formula 2: every vertex keeps its own bits, and `out` keeps what it held
// before the first vertex and after the last.
void CheckVertexLine(const std::vector<float>& series, const float*, const std::vector<VertexKind>*,
                     const std::vector<float>& result, const std::vector<Placed>&) {
    const std::vector<float> before = Garbage(series.size(), 1);
    std::size_t first = series.size(), last = 0;
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (series[i] > 0.0f) {
            if (first == series.size()) first = i;
            last = i;
        }
    }
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (series[i] > 0.0f) {
            if (BitsOf(result[i]) != BitsOf(series[i])) {
                Fail("formula 2: the vertex at " + Bar(i) + " is " +
                     harness::DescribeFloat(series[i]) + " but the line holds " +
                     harness::DescribeFloat(result[i]));
            }
        } else if ((i < first || i > last) && BitsOf(result[i]) != BitsOf(before[i])) {
            Fail("formula 2: " + Bar(i) + " outside the vertices was written");
        }
    }
}

// Formula 3: its vertices (SegmentVertices) are vertices of the series, of
// formula 1 when `strokeKinds` is given, with their bits; they stand at
// vertex 3 to the fourth from last, each at least 3 strokes after the one
// before; and the line is formula 2's line through them.
void CheckSegments(const std::vector<float>& series, const float* placed,
                   const std::vector<VertexKind>* strokeKinds, const std::vector<float>& line,
                   const std::vector<Placed>& inputs) {
    const std::size_t n = series.size();
    Buffers& b = TheBuffers();
    VertexKind* kinds = PlaceKinds(b.segmentKinds, n);
    float* vertices = PlaceGarbage(b.other, n, 4);
    SegmentVertices(static_cast<int32_t>(n), vertices, placed, kinds);
    CheckUnchanged(inputs, "SegmentVertices");
    // Without kinds, the same vertices.
    std::vector<float> alone = Garbage(n, 5);
    SegmentVertices(static_cast<int32_t>(n), alone.data(), placed);
    if (n > 0 && std::memcmp(alone.data(), vertices, n * sizeof(float)) != 0) {
        Fail("formula 3: SegmentVertices without kinds gives other vertices");
    }

    std::size_t seriesVertices = 0;
    for (const float v : series) seriesVertices += v > 0.0f ? 1 : 0;
    std::size_t vertex = 0;  // number of the series' vertices up to this bar
    std::size_t lastVertex = 0, lastBar = 0;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (series[i] > 0.0f) ++vertex;
        const VertexKind k = kinds[i];
        if (k == VertexKind::None) {
            if (BitsOf(vertices[i]) != 0)
                Fail("formula 3: " + Bar(i) + " holds no segment vertex but is not 0");
            continue;
        }
        if (k != VertexKind::Top && k != VertexKind::Bottom)
            Fail("formula 3: no kind at " + Bar(i));
        if (!(series[i] > 0.0f) || BitsOf(vertices[i]) != BitsOf(series[i])) {
            Fail("formula 3: the segment vertex at " + Bar(i) +
                 " is not the vertex of the series there");
        }
        if (strokeKinds != nullptr && (*strokeKinds)[i] == VertexKind::None) {
            Fail("formula 3: the segment vertex at " + Bar(i) + " is no vertex of formula 1");
        }
        const std::size_t number = vertex - 1;
        if (number < 3 || number + 4 > seriesVertices) {
            Fail("formula 3: a segment vertex at vertex " + std::to_string(number) + " of " +
                 std::to_string(seriesVertices));
        }
        if (any && number - lastVertex < 3) {
            Fail("formula 3: segment vertices at " + Bar(lastBar) + " and " + Bar(i) + " are " +
                 std::to_string(number - lastVertex) + " strokes apart");
        }
        any = true;
        lastVertex = number;
        lastBar = i;
    }

    const std::vector<float> segmentVertices = Read(vertices, n);
    float* joined = b.out.Place(std::vector<float>(n, 0.0f));
    VertexLine(static_cast<int32_t>(n), joined, b.other.Place(segmentVertices));
    CheckSame("formula 3", ": its line and formula 2's line through its vertices", joined,
              line.data(), n);
}

// What a vertex formula promises of its result beyond the calling contract,
// by number: the series, where it is placed, formula 1's kinds when it is
// formula 1's output, the result and the placed inputs.
struct VertexCheck {
    int number;
    void (*run)(const std::vector<float>&, const float*, const std::vector<VertexKind>*,
                const std::vector<float>&, const std::vector<Placed>&);
};
const VertexCheck kVertexChecks[] = {{2, &CheckVertexLine}, {3, &CheckSegments}};

// ---- Kinds against the plain references -----------------------------------
// The formulas' outputs are compared with their plain references in
// RunFormula; the kinds that the typed calls also write are compared here:
// the core's with every series guarded, bit for bit with the plain ones.
void CheckSameKinds(const std::string& what, const VertexKind* got,
                    const std::vector<VertexKind>& want) {
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (got[i] != want[i]) {
            Fail(what + ": kind at " + Bar(i) + " is " + KindName(got[i]) + ", plain " +
                 KindName(want[i]));
        }
    }
}

void CompareKindsWithReferences(const FuzzBars& bars, const std::vector<float>& strokes) {
    Buffers& b = TheBuffers();
    const int32_t count = bars.count;
    const std::size_t n = static_cast<std::size_t>(count);
    const float* high = b.high.Place(bars.high);
    const float* low = b.low.Place(bars.low);

    std::vector<float> plain = Garbage(n, 3);
    std::vector<VertexKind> plainKinds(n, static_cast<VertexKind>(harness::kGuardInt));
    float* out = PlaceGarbage(b.out, n, 3);
    VertexKind* kinds = PlaceKinds(b.kinds, n);
    StrokeVertices(count, out, high, low, bars.close[0], kinds);
    if (!reference::StrokeVertices(count, plain.data(), bars.high.data(), bars.low.data(),
                                   bars.close[0], plainKinds.data())) {
        Fail("the plain stroke vertices failed");
    }
    CheckSame("stroke vertices", " and their plain reference", out, plain.data(), n);
    CheckSameKinds("stroke vertices and their plain reference", kinds, plainKinds);

    const struct {
        const char* name;
        const std::vector<float>& series;
    } vertexInputs[] = {{"strokes", strokes}, {"closes", bars.close}, {"highs", bars.high}};
    for (const auto& input : vertexInputs) {
        const float* series = b.vertices.Place(input.series);
        const std::string on = std::string(" on ") + input.name;
        out = PlaceGarbage(b.out, n, 6);
        kinds = PlaceKinds(b.segmentKinds, n);
        plain = Garbage(n, 6);
        std::fill(plainKinds.begin(), plainKinds.end(),
                  static_cast<VertexKind>(harness::kGuardInt));
        SegmentVertices(count, out, series, kinds);
        if (!reference::SegmentVertices(count, plain.data(), input.series.data(),
                                        plainKinds.data())) {
            Fail("the plain segment vertices failed");
        }
        CheckSame("segment vertices and their plain reference", on.c_str(), out, plain.data(), n);
        CheckSameKinds("segment vertices and their plain reference" + on, kinds, plainKinds);
    }
}

// A count of 0 or less: no series may be touched, so every pointer is the
// no-access page itself, or null.
void RunEmptyCount(int32_t count) {
    Buffers& b = TheBuffers();
    float* out = static_cast<float*>(b.out.End());
    const float* in = static_cast<const float*>(b.high.End());
    auto* kinds = static_cast<VertexKind*>(b.kinds.End());
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        f->func(count, out, in, in, in);
        f->func(count, nullptr, nullptr, nullptr, nullptr);
    }
    StrokeVertices(count, out, in, in, 0.0f, kinds);
    VertexLine(count, out, in);
    SegmentVertices(count, out, in, kinds);
    SegmentLine(count, out, in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const FuzzBars bars = fuzz::DecodeBars(data, size);
    if (bars.count <= 0) {
        RunEmptyCount(bars.count);
        return 0;
    }
    Buffers& b = TheBuffers();
    const float* high = b.high.Place(bars.high);
    const float* low = b.low.Place(bars.low);
    const float* close = b.close.Place(bars.close);
    const std::vector<Placed> barInputs = {{"high", b.high, high, bars.high},
                                           {"low", b.low, low, bars.low},
                                           {"close", b.close, close, bars.close}};

    std::vector<float> strokes;
    std::vector<VertexKind> strokeKinds;
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        if (f->input != FormulaInput::Bars) continue;
        const std::vector<float> result =
            RunFormula(*f, "the bars", bars.count, high, low, close, barInputs);
        if (f->number == kStrokeVerticesFormula) {
            strokeKinds = CheckStrokeVertices(bars, high, low, result, barInputs);
            strokes = result;
        }
    }

    // The vertex formulas on formula 1's output, on the closes (sparse
    // vertices that need not alternate, specials between) and on the highs
    // (a vertex at nearly every bar). inB and inC are the no-access page: a
    // vertex formula never reads them.
    const struct {
        const char* name;
        const std::vector<float>& series;
        const std::vector<VertexKind>* kinds;
    } vertexInputs[] = {{"strokes", strokes, &strokeKinds},
                        {"closes", bars.close, nullptr},
                        {"highs", bars.high, nullptr}};
    const float* unread = static_cast<const float*>(b.low.End());
    for (const auto& input : vertexInputs) {
        if (input.series.empty()) continue;
        const float* series = b.vertices.Place(input.series);
        const std::vector<Placed> inputs = {{input.name, b.vertices, series, input.series}};
        for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
            if (f->input != FormulaInput::VertexSeries) continue;
            const std::vector<float> result =
                RunFormula(*f, input.name, bars.count, series, unread, unread, inputs);
            for (const VertexCheck& check : kVertexChecks) {
                if (check.number == f->number)
                    check.run(input.series, series, input.kinds, result, inputs);
            }
        }
    }
    CompareKindsWithReferences(bars, strokes);
    return 0;
}
