/*
 * Replays the chart bar by bar: for each t it recomputes the stroke and segment vertices of bars 0
 * to t from scratch, so results at t use no later bar. One working set holds the vertices of one
 * prefix; the event function alternates two of them and reports their differences, while the
 * last-kind functions need only one. The price-bar function instead runs merge and selection once
 * over the bars it is given, and its prefix form calls it for each t. Total work therefore grows
 * at least with the square of the bar count.
 */
#include <cstring>

#include "harness/reference/merge_bars.h"
#include "harness/reference/plain_formulas.h"
#include "harness/reference/stroke_vertices.h"
#include "harness/reference/work_array.h"

namespace swingkit::reference {
namespace {

// Formulas 1 and 3 on the chart cut after each bar, in turn.
class Prefixes {
public:
    // Sized once for the longest prefix, so the arrays are reused for each t. `count` must be
    // above 0.
    explicit Prefixes(int32_t count)
        : strokes_(count), strokeKinds_(count), segments_(count), segmentKinds_(count) {}

    bool Allocated() const {
        return strokes_.Allocated() && strokeKinds_.Allocated() && segments_.Allocated() &&
               segmentKinds_.Allocated();
    }

    // The vertices of bars 0 .. t.
    bool Compute(int32_t t, const float* high, const float* low, float firstClose) {
        // The order matters: the segment step reads the stroke prices just written. Only bars 0 ..
        // t are filled; later entries stay uninitialised. Both steps allocate working arrays of
        // their own, so this can fail even when Allocated() is true.
        return reference::StrokeVertices(t + 1, strokes_.Data(), high, low, firstClose,
                                         strokeKinds_.Data()) &&
               reference::SegmentVertices(t + 1, segments_.Data(), strokes_.Data(),
                                          segmentKinds_.Data());
    }

    const float* Strokes() const { return strokes_.Data(); }
    const VertexKind* StrokeKinds() const { return strokeKinds_.Data(); }
    const float* Segments() const { return segments_.Data(); }
    const VertexKind* SegmentKinds() const { return segmentKinds_.Data(); }

private:
    WorkArray<float> strokes_;
    WorkArray<VertexKind> strokeKinds_;
    WorkArray<float> segments_;
    WorkArray<VertexKind> segmentKinds_;
};

// Compares bits, so a NaN equals an identical NaN, and 0 differs from -0.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// The events of one level at bar t: vertices of `before` (known at t - 1,
// bars 0 .. t - 1) that are not in `now` (bars 0 .. t) are removed, those of
// `now` not in `before` added.
void Differences(int32_t t, VertexLevel level, const float* beforePrices,
                 const VertexKind* beforeKinds, const float* prices, const VertexKind* kinds,
                 VertexEventSink sink, void* context) {
    // The test b < t comes first because `before` has no entry for bar t, and at t = 0 holds
    // nothing at all.
    const auto same = [&](int32_t b) {
        return b < t && beforeKinds[b] == kinds[b] && SameBits(beforePrices[b], prices[b]);
    };
    // Removals go out before additions, each in bar order. If a top at bar 5 gives way to a higher
    // one at bar 9 when bar 10 arrives, the sink gets Removed 5, then Added 9, both with t = 10. A
    // vertex whose price or kind changes in place yields both events for the same bar.
    for (int32_t b = 0; b < t; ++b) {
        if (beforeKinds[b] != VertexKind::None && !same(b)) {
            sink(context,
                 VertexEvent{t, level, VertexChange::Removed, b, beforeKinds[b], beforePrices[b]});
        }
    }
    for (int32_t b = 0; b <= t; ++b) {
        if (kinds[b] != VertexKind::None && !same(b)) {
            sink(context, VertexEvent{t, level, VertexChange::Added, b, kinds[b], prices[b]});
        }
    }
}

// The kind of the last vertex among bars 0 .. t, as 0, 1 or 2.
float LastKind(int32_t t, const VertexKind* kinds) {
    for (int32_t b = t; b >= 0; --b) {
        if (kinds[b] != VertexKind::None) {
            return static_cast<float>(static_cast<int32_t>(kinds[b]));
        }
    }
    return 0.0f;
}

}  // namespace

bool VertexEvents(int32_t count, const float* high, const float* low, float firstClose,
                  VertexLevels levels, VertexEventSink sink, void* context) noexcept {
    if (count <= 0) {
        return true;
    }
    Prefixes first(count);
    Prefixes second(count);
    if (!first.Allocated() || !second.Allocated()) {
        return false;
    }
    // The vertices known at t - 1 and at t (nothing was known before bar 0).
    Prefixes* before = &first;
    Prefixes* now = &second;
    const int32_t mask = static_cast<int32_t>(levels);
    for (int32_t t = 0; t < count; ++t) {
        // On failure here the sink has already received the events of the bars before t.
        if (!now->Compute(t, high, low, firstClose)) {
            return false;
        }
        if ((mask & static_cast<int32_t>(VertexLevels::Strokes)) != 0) {
            Differences(t, VertexLevel::Stroke, before->Strokes(), before->StrokeKinds(),
                        now->Strokes(), now->StrokeKinds(), sink, context);
        }
        if ((mask & static_cast<int32_t>(VertexLevels::Segments)) != 0) {
            Differences(t, VertexLevel::Segment, before->Segments(), before->SegmentKinds(),
                        now->Segments(), now->SegmentKinds(), sink, context);
        }
        // Swapping pointers keeps this prefix for the next comparison without copying; the older
        // set is overwritten by the next Compute.
        Prefixes* const known = now;
        now = before;
        before = known;
    }
    return true;
}

namespace {

// The kind of the last stroke (or segment) vertex of each prefix.
bool KnownKinds(int32_t count, float* out, const float* high, const float* low, float firstClose,
                bool segments) {
    if (count <= 0) {
        return true;
    }
    Prefixes prefixes(count);
    if (!prefixes.Allocated()) {
        return false;
    }
    // Each prefix rereads the prices from bar 0, so `out` must not overlap them. A failure at t
    // leaves out[0 .. t - 1] written.
    for (int32_t t = 0; t < count; ++t) {
        if (!prefixes.Compute(t, high, low, firstClose)) {
            return false;
        }
        out[t] = LastKind(t, segments ? prefixes.SegmentKinds() : prefixes.StrokeKinds());
    }
    return true;
}

}  // namespace

bool KnownStrokeKinds(int32_t count, float* out, const float* high, const float* low) noexcept {
    // The first close is written into the price at bar 0 after the stroke kinds are settled, so 0
    // serves here without affecting them.
    return KnownKinds(count, out, high, low, 0.0f, false);
}

bool KnownSegmentKinds(int32_t count, float* out, const float* high, const float* low,
                       float firstClose) noexcept {
    // The segment step reads the stroke series with `firstClose` at bar 0, so here the caller's
    // value is passed on.
    return KnownKinds(count, out, high, low, firstClose, true);
}

bool StrokePriceBars(int32_t count, int32_t* priceBars, const float* high,
                     const float* low) noexcept {
    if (count <= 0) {
        return true;
    }
    WorkArray<MergedBar> merged(count);
    WorkArray<PriceSources> sources(count);
    WorkArray<float> out(count);
    WorkArray<VertexKind> kinds(count);
    if (!merged.Allocated() || !sources.Allocated() || !out.Allocated() || !kinds.Allocated()) {
        return false;
    }
    // The selection requires zero prices and None kinds on entry, and WorkArray storage starts
    // uninitialised.
    for (int32_t i = 0; i < count; ++i) {
        out.Data()[i] = 0.0f;
        kinds.Data()[i] = VertexKind::None;
        priceBars[i] = -1;
    }
    const int32_t mergedCount =
        MergeBarsWithSources(count, high, low, merged.Data(), sources.Data());
    SelectStrokeVertices(merged.Data(), mergedCount, out.Data(), kinds.Data());
    // A vertex stands at the last bar of its merged bar.
    for (int32_t p = 0; p < mergedCount; ++p) {
        // If a merged bar ends at bar 6 and took its high from bar 5, a top there gives
        // priceBars[6] = 5. Bars without a vertex keep -1.
        const VertexKind kind = kinds.Data()[merged.Data()[p].endBar];
        if (kind != VertexKind::None) {
            const PriceSources& s = sources.Data()[p];
            priceBars[merged.Data()[p].endBar] = kind == VertexKind::Top ? s.highBar : s.lowBar;
        }
    }
    return true;
}

bool KnownStrokePriceBars(int32_t count, int32_t* priceBars, const float* high,
                          const float* low) noexcept {
    if (count <= 0) {
        return true;
    }
    WorkArray<int32_t> prefix(count);
    if (!prefix.Allocated()) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        priceBars[i] = -1;
    }
    for (int32_t t = 0; t < count; ++t) {
        if (!StrokePriceBars(t + 1, prefix.Data(), high, low)) {
            return false;
        }
        for (int32_t i = 0; i <= t; ++i) {
            // Skipping -1 keeps the entry of a vertex that a later prefix removes; a later prefix
            // that still has the vertex overwrites it with its own price bar.
            if (prefix.Data()[i] >= 0) priceBars[i] = prefix.Data()[i];
        }
    }
    return true;
}

}  // namespace swingkit::reference
