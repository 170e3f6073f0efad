/*
 * Runs the formula core and its plain references on one chart and reports, as text, the first
 * place where each pair of results differs. Records delivered through a callback are gathered into
 * vectors by Collect, and FirstRecordDifference walks two such vectors; series of floats go
 * through FirstDifference instead. CompareKnownWithPlain drives the checks and reuses its buffers,
 * so a result has to be compared before the next call overwrites it, and an input that served as
 * output is restored before it is read again.
 */
#include "harness/known_comparison.h"

#include <cstddef>
#include <cstring>

#include "harness/float_bits.h"
#include "harness/reference/plain_formulas.h"
#include "harness/vertex_kinds.h"

namespace swingkit::harness {
namespace {

// A sink that appends each record to the std::vector<Record> at `context`.
template <typename Record>
void Collect(void* context, const Record& record) {
    // The cast is unchecked: `context` must point to a vector of the same Record that Collect was
    // instantiated with, so the template argument and the vector passed beside it have to change
    // together.
    static_cast<std::vector<Record>*>(context)->push_back(record);
}

// Prices are compared as bits, so a NaN equals a NaN with the same bits, while 0 and -0, equal to
// operator==, count as different.
bool SameEvent(const VertexEvent& a, const VertexEvent& b) {
    return a.knownBar == b.knownBar && a.level == b.level && a.change == b.change &&
           a.bar == b.bar && a.kind == b.kind && BitsOf(a.price) == BitsOf(b.price);
}

// The first place where two lists differ, or empty.
template <typename Record, typename Same, typename Describe>
std::string FirstRecordDifference(const std::string& what, const std::vector<Record>& actual,
                                  const std::vector<Record>& wanted, Same same, Describe describe) {
    const std::size_t n = actual.size() < wanted.size() ? actual.size() : wanted.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!same(actual[i], wanted[i])) {
            return what + " " + std::to_string(i) + " is " + describe(actual[i]) + ", wanted " +
                   describe(wanted[i]);
        }
    }
    // Reached only when all common records agree, so a differing record is reported ahead of a
    // differing length. With 3 actual and 5 wanted events n is 3, and the message is "3 events,
    // wanted 5; the first extra one " followed by wanted[3], which exists because the sizes
    // differ.
    if (actual.size() != wanted.size()) {
        const bool more = actual.size() > wanted.size();
        return std::to_string(actual.size()) + " " + what + "s, wanted " +
               std::to_string(wanted.size()) + "; the first extra one " +
               describe(more ? actual[n] : wanted[n]);
    }
    return {};
}

// The first place where two event lists differ, or empty.
std::string FirstEventDifference(const std::string& what, const std::vector<VertexEvent>& actual,
                                 const std::vector<VertexEvent>& plain) {
    const std::string difference =
        FirstRecordDifference("event", actual, plain, SameEvent, DescribeEvent);
    // The inner message says only which event differs, so the name of the run goes in front. An
    // empty string must stay empty, since Add takes it to mean that the lists agree.
    return difference.empty() ? difference : what + ": " + difference;
}

// The records of one level (events or known zones).
template <typename Record>
std::vector<Record> OfLevel(const std::vector<Record>& records, VertexLevel level) {
    // The kept records stay in their order, which the index-by-index comparison with a run on that
    // level alone depends on.
    std::vector<Record> kept;
    for (const Record& r : records) {
        if (r.level == level) kept.push_back(r);
    }
    return kept;
}

// Drops empty messages, so that a check that agrees leaves no entry in the returned list.
void Add(std::vector<std::string>& differences, std::string difference) {
    if (!difference.empty()) differences.push_back(std::move(difference));
}

bool SameZone(const Zone& a, const Zone& b) {
    return a.level == b.level && a.firstBar == b.firstBar && a.lastBar == b.lastBar &&
           BitsOf(a.top) == BitsOf(b.top) && BitsOf(a.bottom) == BitsOf(b.bottom) &&
           BitsOf(a.high) == BitsOf(b.high) && BitsOf(a.low) == BitsOf(b.low) &&
           a.moves == b.moves && a.exit == b.exit;
}

// The zone's own fields are printed only when `known` is set; otherwise the level is taken from
// the record itself.
std::string DescribeKnownZone(const KnownZone& k) {
    return "known " + std::to_string(k.knownBar) + ": " +
           (k.known ? DescribeZone(k.zone)
                    : std::string(k.level == VertexLevel::Stroke ? "stroke" : "segment") +
                          " zone none");
}

}  // namespace

std::string DescribeZone(const Zone& z) {
    const char* exit = z.exit == ZoneExit::Up ? "up" : z.exit == ZoneExit::Down ? "down" : "open";
    return std::string(z.level == VertexLevel::Stroke ? "stroke" : "segment") + " zone bars " +
           std::to_string(z.firstBar) + "-" + std::to_string(z.lastBar) + ", top " +
           DescribeFloat(z.top) + ", bottom " + DescribeFloat(z.bottom) + ", high " +
           DescribeFloat(z.high) + ", low " + DescribeFloat(z.low) + ", " +
           std::to_string(z.moves) + " moves, " + exit;
}

std::string FirstZoneDifference(const std::vector<Zone>& actual, const std::vector<Zone>& wanted) {
    return FirstRecordDifference("zone", actual, wanted, SameZone, DescribeZone);
}

std::vector<KnownZone> ListKnownZones(const Chart& chart, VertexLevels levels) {
    std::vector<KnownZone> zones;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    // Only the first close is passed on, and only if there is a bar: element 0 of an empty vector
    // must not be read. The lows must be as many as the highs, since `count` comes from the highs
    // alone.
    KnownZones(count, chart.high.data(), chart.low.data(), count > 0 ? chart.close[0] : 0.0f,
               levels, &Collect<KnownZone>, &zones);
    return zones;
}

std::vector<KnownZone> PlainKnownZones(const Chart& chart, VertexLevels levels) {
    std::vector<KnownZone> zones;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    (void)reference::KnownZones(count, chart.high.data(), chart.low.data(),
                                count > 0 ? chart.close[0] : 0.0f, levels, &Collect<KnownZone>,
                                &zones);
    return zones;
}

std::string FirstKnownZoneDifference(const std::vector<KnownZone>& actual,
                                     const std::vector<KnownZone>& wanted) {
    return FirstRecordDifference(
        "known zone", actual, wanted,
        [](const KnownZone& a, const KnownZone& b) {
            // The zone is compared even when `known` is false on both sides, so the core and the
            // reference must fill the fields of an absent zone alike.
            return a.knownBar == b.knownBar && a.level == b.level && a.known == b.known &&
                   SameZone(a.zone, b.zone);
        },
        DescribeKnownZone);
}

std::vector<VertexEvent> ListVertexEvents(const Chart& chart, VertexLevels levels) {
    std::vector<VertexEvent> events;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    VertexEvents(count, chart.high.data(), chart.low.data(), count > 0 ? chart.close[0] : 0.0f,
                 levels, &Collect<VertexEvent>, &events);
    return events;
}

std::vector<VertexEvent> PlainVertexEvents(const Chart& chart, VertexLevels levels) {
    std::vector<VertexEvent> events;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    (void)reference::VertexEvents(count, chart.high.data(), chart.low.data(),
                                  count > 0 ? chart.close[0] : 0.0f, levels, &Collect<VertexEvent>,
                                  &events);
    return events;
}

std::string DescribeEvent(const VertexEvent& e) {
    return "known " + std::to_string(e.knownBar) + ": " +
           (e.level == VertexLevel::Stroke ? "stroke " : "segment ") +
           (e.change == VertexChange::Added ? "added " : "removed ") + KindName(e.kind) + " at " +
           std::to_string(e.bar) + ", " + DescribeFloat(e.price);
}

std::vector<std::string> CompareKnownWithPlain(const Chart& chart) {
    std::vector<std::string> differences;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    const std::size_t n = chart.high.size();
    const float firstClose = count > 0 ? chart.close[0] : 0.0f;

    // This list from the core does two jobs: it is checked against the reference, then filtered by
    // level to give the expected result of the runs on one level. The reference thus runs once for
    // all three event checks.
    const std::vector<VertexEvent> all = ListVertexEvents(chart, VertexLevels::All);
    Add(differences,
        FirstEventDifference("events", all, PlainVertexEvents(chart, VertexLevels::All)));
    Add(differences,
        FirstEventDifference("stroke events alone", ListVertexEvents(chart, VertexLevels::Strokes),
                             OfLevel(all, VertexLevel::Stroke)));
    Add(differences, FirstEventDifference("segment events alone",
                                          ListVertexEvents(chart, VertexLevels::Segments),
                                          OfLevel(all, VertexLevel::Segment)));

    // Each also written over the highs and over the lows.
    std::vector<float> kinds(n, -1.0f), plain(n, -1.0f);
    // Both buffers start at -1, so a bar that one side leaves alone shows up when the other writes
    // anything else there.
    KnownStrokeKinds(count, kinds.data(), chart.high.data(), chart.low.data());
    (void)reference::KnownStrokeKinds(count, plain.data(), chart.high.data(), chart.low.data());
    Add(differences, FirstDifference("known stroke kinds", kinds, plain));
    std::vector<float> high = chart.high, low = chart.low;
    // `high` is input and output at once: a core that read a high after writing over it could pick
    // up its own result and differ from `plain`, which was computed into a separate buffer.
    KnownStrokeKinds(count, high.data(), high.data(), low.data());
    Add(differences, FirstDifference("known stroke kinds written over the highs", high, plain));
    // The call above replaced the highs by kinds; without this the run over the lows would read
    // those as prices.
    high = chart.high;
    KnownStrokeKinds(count, low.data(), high.data(), low.data());
    Add(differences, FirstDifference("known stroke kinds written over the lows", low, plain));

    // From here on `plain` receives segment kinds, so the stroke checks above must come first.
    KnownSegmentKinds(count, kinds.data(), chart.high.data(), chart.low.data(), firstClose);
    (void)reference::KnownSegmentKinds(count, plain.data(), chart.high.data(), chart.low.data(),
                                       firstClose);
    Add(differences, FirstDifference("known segment kinds", kinds, plain));
    low = chart.low;
    KnownSegmentKinds(count, high.data(), high.data(), low.data(), firstClose);
    Add(differences, FirstDifference("known segment kinds written over the highs", high, plain));
    high = chart.high;
    KnownSegmentKinds(count, low.data(), high.data(), low.data(), firstClose);
    Add(differences, FirstDifference("known segment kinds written over the lows", low, plain));

    // The parentheses matter: `what` and ": " are both character pointers, which cannot be added,
    // so ": " is first joined to the string.
    const auto named = [](const char* what, std::string difference) {
        return difference.empty() ? difference : what + (": " + difference);
    };
    const std::vector<KnownZone> zones = ListKnownZones(chart, VertexLevels::All);
    Add(differences, named("known zones", FirstKnownZoneDifference(
                                              zones, PlainKnownZones(chart, VertexLevels::All))));
    Add(differences, named("known stroke zones alone",
                           FirstKnownZoneDifference(ListKnownZones(chart, VertexLevels::Strokes),
                                                    OfLevel(zones, VertexLevel::Stroke))));
    Add(differences, named("known segment zones alone",
                           FirstKnownZoneDifference(ListKnownZones(chart, VertexLevels::Segments),
                                                    OfLevel(zones, VertexLevel::Segment))));
    // The places (formulas 12 and 13), also over each input.
    for (const VertexLevel level : {VertexLevel::Stroke, VertexLevel::Segment}) {
        const std::string name =
            std::string(level == VertexLevel::Stroke ? "stroke" : "segment") + " zone places";
        std::vector<float> places(n, -1.0f);
        KnownZonePlaces(count, places.data(), chart.high.data(), chart.low.data(),
                        chart.close.data(), level);
        (void)reference::KnownZonePlaces(count, plain.data(), chart.high.data(), chart.low.data(),
                                         chart.close.data(), level);
        Add(differences, FirstDifference(name, places, plain));
        for (int over = 0; over < 3; ++over) {
            // Rebuilt from the chart on every pass, because the call overwrites series[over]. With
            // `over` 1 the lows are both the second input and the output, while the highs and
            // closes are only read.
            std::vector<float> series[3] = {chart.high, chart.low, chart.close};
            KnownZonePlaces(count, series[over].data(), series[0].data(), series[1].data(),
                            series[2].data(), level);
            const char* const names[] = {" over the highs", " over the lows", " over the closes"};
            Add(differences, FirstDifference(name + names[over], series[over], plain));
        }
    }

    std::vector<int32_t> priceBars(n, -2), plainBars(n, -2);
    // Captures the two buffers by reference, so one lambda judges both price bar formulas by what
    // the buffers hold when it is called.
    const auto comparePriceBars = [&](const char* what) {
        for (std::size_t i = 0; i < n; ++i) {
            if (priceBars[i] != plainBars[i]) {
                differences.push_back(std::string(what) + ": at bar " + std::to_string(i) + " " +
                                      std::to_string(priceBars[i]) + ", plain " +
                                      std::to_string(plainBars[i]));
                break;
            }
        }
    };
    StrokePriceBars(count, priceBars.data(), chart.high.data(), chart.low.data());
    (void)reference::StrokePriceBars(count, plainBars.data(), chart.high.data(), chart.low.data());
    comparePriceBars("price bars");
    // Writes into the same buffers, so the results of StrokePriceBars had to be compared before
    // this.
    KnownStrokePriceBars(count, priceBars.data(), chart.high.data(), chart.low.data());
    (void)reference::KnownStrokePriceBars(count, plainBars.data(), chart.high.data(),
                                          chart.low.data());
    comparePriceBars("known price bars");
    return differences;
}

}  // namespace swingkit::harness
