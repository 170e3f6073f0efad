// Fuzz target for the vertices known at each bar. The bytes become bars
// (bar_bytes.h); VertexEvents, KnownStrokeKinds, KnownSegmentKinds,
// StrokePriceBars, KnownZones and KnownZonePlaces must equal their plain
// references, which recompute formulas 1 and 3 on every prefix of the
// chart, and, run again with every
// input and output ending at a no-access page, give the same result and
// touch nothing past `count`. The references take time in the square of the
// bar count, so they see the first fuzz::kPrefixBars bars; on a longer chart
// what the calls give for those bars must be what they give on those bars
// alone (what is known at a bar depends on the bars up to it), and the
// guarded run covers every bar.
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

constexpr std::size_t kBufferBytes = static_cast<std::size_t>(fuzz::kMaxBars) * sizeof(float);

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

// On a chart longer than `head`: the events known up to the head's last bar,
// and the known kinds of the head's bars, are those of the head alone. (A
// price bar is not: the last stroke vertex can still move.)
void CheckHeadOfLonger(const harness::Chart& chart, const harness::Chart& head) {
    const int32_t count = static_cast<int32_t>(chart.high.size());
    const std::size_t n = chart.high.size(), m = head.high.size();
    const int32_t lastHeadBar = static_cast<int32_t>(m) - 1;
    std::vector<VertexEvent> early;
    for (const VertexEvent& e : harness::ListVertexEvents(chart, VertexLevels::All))
        if (e.knownBar <= lastHeadBar) early.push_back(e);
    const std::vector<VertexEvent> ofHead = harness::ListVertexEvents(head, VertexLevels::All);
    if (early.size() != ofHead.size() ||
        (!early.empty() &&
         std::memcmp(early.data(), ofHead.data(), early.size() * sizeof(VertexEvent)) != 0)) {
        Fail("VertexEvents up to bar " + std::to_string(lastHeadBar) +
             " differ from those of the chart cut there");
    }
    std::vector<float> whole(n), alone(m);
    KnownStrokeKinds(count, whole.data(), chart.high.data(), chart.low.data());
    KnownStrokeKinds(lastHeadBar + 1, alone.data(), head.high.data(), head.low.data());
    if (std::memcmp(whole.data(), alone.data(), m * sizeof(float)) != 0)
        Fail("KnownStrokeKinds of the first bars differ from those of the chart cut there");
    KnownSegmentKinds(count, whole.data(), chart.high.data(), chart.low.data(), chart.close[0]);
    KnownSegmentKinds(lastHeadBar + 1, alone.data(), head.high.data(), head.low.data(),
                      head.close[0]);
    if (std::memcmp(whole.data(), alone.data(), m * sizeof(float)) != 0)
        Fail("KnownSegmentKinds of the first bars differ from those of the chart cut there");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::FuzzBars bars = fuzz::DecodeBars(data, size);
    if (bars.count <= 0) {
        RunEmptyCount(bars.count);
        return 0;
    }
    const harness::Chart chart{bars.high, bars.low, bars.close};
    harness::Chart head = chart;
    if (bars.count > fuzz::kPrefixBars) {
        for (std::vector<float>* series : {&head.high, &head.low, &head.close})
            series->resize(fuzz::kPrefixBars);
        CheckHeadOfLonger(chart, head);
    }
    for (const std::string& d : harness::CompareKnownWithPlain(head)) Fail(d);
    RunGuarded(chart);
    return 0;
}
