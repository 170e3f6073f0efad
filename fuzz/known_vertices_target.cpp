// Fuzz target for the vertices known at each bar. The bytes become bars
// (bar_bytes.h); VertexEvents, KnownStrokeKinds, KnownSegmentKinds,
// StrokePriceBars, KnownZones and KnownZonePlaces must equal their plain
// references, which recompute formulas 1 and 3 on every prefix of the
// chart, and, run again with every
// input and output ending at a no-access page, give the same result and
// touch nothing past `count`. The references take time in the square of the
// bar count, so a chart is cut after kMaxKnownBars bars.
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
#include "harness/known_comparison.h"

namespace {

using namespace swingkit;
using fuzz::GuardedBuffer;

constexpr int32_t kMaxKnownBars = 1024;
constexpr std::size_t kBufferBytes = static_cast<std::size_t>(kMaxKnownBars) * sizeof(float);

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "known vertices fuzz target: %s\n", what.c_str());
    std::abort();
}

struct Buffers {
    GuardedBuffer high{kBufferBytes}, low{kBufferBytes}, out{kBufferBytes};
};

Buffers& TheBuffers() {
    static Buffers buffers;
    return buffers;
}

void CheckFront(const char* call) {
    const Buffers& b = TheBuffers();
    for (const GuardedBuffer* buffer : {&b.high, &b.low, &b.out}) {
        if (!buffer->FrontIntact()) Fail(std::string(call) + " wrote before the start of a series");
    }
}

// Every call once more, on guarded series, against the unguarded results.
void RunGuarded(const harness::Chart& chart) {
    Buffers& b = TheBuffers();
    const int32_t count = static_cast<int32_t>(chart.high.size());
    const std::size_t n = chart.high.size();
    const float* high = b.high.Place(chart.high);
    const float* low = b.low.Place(chart.low);
    const float firstClose = chart.close[0];

    std::vector<VertexEvent> events;
    VertexEvents(count, high, low, firstClose, VertexLevels::All,
                 [&](const VertexEvent& e) noexcept { events.push_back(e); });
    CheckFront("VertexEvents");
    const std::vector<VertexEvent> unguarded = harness::ListVertexEvents(chart, VertexLevels::All);
    if (events.size() != unguarded.size() ||
        (n > 0 && !events.empty() &&
         std::memcmp(events.data(), unguarded.data(), events.size() * sizeof(VertexEvent)) != 0)) {
        Fail("VertexEvents on guarded series gives other events");
    }

    std::vector<float> want(n, -1.0f);
    float* out = b.out.Place(std::vector<float>(n, -1.0f));
    KnownStrokeKinds(count, want.data(), chart.high.data(), chart.low.data());
    KnownStrokeKinds(count, out, high, low);
    CheckFront("KnownStrokeKinds");
    if (std::memcmp(out, want.data(), n * sizeof(float)) != 0) {
        Fail("KnownStrokeKinds on guarded series differs");
    }

    out = b.out.Place(std::vector<float>(n, -1.0f));
    KnownSegmentKinds(count, want.data(), chart.high.data(), chart.low.data(), firstClose);
    KnownSegmentKinds(count, out, high, low, firstClose);
    CheckFront("KnownSegmentKinds");
    if (std::memcmp(out, want.data(), n * sizeof(float)) != 0) {
        Fail("KnownSegmentKinds on guarded series differs");
    }

    std::vector<int32_t> wantBars(n, -2);
    auto* priceBars = static_cast<int32_t*>(b.out.Place(n * sizeof(int32_t)));
    StrokePriceBars(count, wantBars.data(), chart.high.data(), chart.low.data());
    StrokePriceBars(count, priceBars, high, low);
    CheckFront("StrokePriceBars");
    if (n > 0 && std::memcmp(priceBars, wantBars.data(), n * sizeof(int32_t)) != 0) {
        Fail("StrokePriceBars on guarded series differs");
    }
}

// A count of 0 or less: no series may be touched, so every pointer is the
// no-access page itself.
void RunEmptyCount(int32_t count) {
    Buffers& b = TheBuffers();
    auto* out = static_cast<float*>(b.out.End());
    const auto* in = static_cast<const float*>(b.high.End());
    VertexEvents(count, in, in, 1.0f, VertexLevels::All,
                 [](const VertexEvent&) noexcept { Fail("an event with a count of 0 or less"); });
    KnownStrokeKinds(count, out, in, in);
    KnownSegmentKinds(count, out, in, in, 1.0f);
    StrokePriceBars(count, static_cast<int32_t*>(b.out.End()), in, in);
    KnownZones(count, in, in, 1.0f, VertexLevels::All,
               [](const KnownZone&) noexcept { Fail("a known zone with a count of 0 or less"); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::FuzzBars bars = fuzz::DecodeBars(data, size);
    if (bars.count <= 0) {
        RunEmptyCount(bars.count);
        return 0;
    }
    harness::Chart chart{bars.high, bars.low, bars.close};
    if (bars.count > kMaxKnownBars) {
        for (std::vector<float>* series : {&chart.high, &chart.low, &chart.close})
            series->resize(kMaxKnownBars);
    }
    for (const std::string& d : harness::CompareKnownWithPlain(chart)) Fail(d);
    RunGuarded(chart);
    return 0;
}
