#include "harness/chart_shapes.h"

#include "harness/float_bits.h"

namespace swingkit::harness {
namespace {

float Price(int64_t ticks) { return static_cast<float>(ticks) / 100.0f; }

// Values that ordinary charts never hold but a formula must take as they come.
float OddValue(Rng& rng) {
    static const uint32_t kBits[] = {
        0x7FC00000u,  // quiet NaN
        0xFFC00000u,  // quiet NaN, sign set
        0x7FC12345u,  // quiet NaN with a payload
        0x7F800001u,  // signalling NaN
        0x7F800000u,  // +inf
        0xFF800000u,  // -inf
        0x00000001u,  // smallest denormal
        0x007FFFFFu,  // largest denormal
        0x80000001u,  // negative denormal
        0x7F7FFFFFu,  // largest float
        0xFF7FFFFFu,  // lowest float
        0x00000000u,  // +0
        0x80000000u,  // -0
    };
    return FloatOf(kBits[rng.Below(sizeof kBits / sizeof kBits[0])]);
}

void Push(Chart& chart, float h, float l) {
    chart.high.push_back(h);
    chart.low.push_back(l);
    chart.close.push_back(l);
}

Chart Realistic(Rng& rng, int32_t count) {
    Chart chart;
    int64_t mid = 5000;
    int64_t drift = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (rng.Below(20) == 0) drift = static_cast<int64_t>(rng.Below(21)) - 10;
        mid += drift + static_cast<int64_t>(rng.Below(31)) - 15;
        if (mid < 500) mid = 500;
        const int64_t half = 1 + rng.Below(25);
        Push(chart, Price(mid + half), Price(mid - half));
    }
    return chart;
}

Chart InsideBars(Rng& rng, int32_t count) {
    Chart chart;
    int64_t high = 5020, low = 4980;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t roll = rng.Below(10);
        if (roll < 5) {
            // Inside the bar before, often touching its high or low.
            const int64_t range = high - low;
            if (rng.Below(3) != 0) high -= rng.Below(static_cast<uint32_t>(range / 2 + 1));
            if (rng.Below(3) != 0) low += rng.Below(static_cast<uint32_t>(range / 2 + 1));
        } else if (roll < 7) {
            // Around it.
            high += rng.Below(20);
            low -= rng.Below(20);
        } else {
            const int64_t mid = (high + low) / 2 + static_cast<int64_t>(rng.Below(61)) - 30;
            const int64_t half = 5 + rng.Below(40);
            high = mid + half;
            low = mid - half;
        }
        if (low < 100) low = 100;
        if (high < low) high = low;
        Push(chart, Price(high), Price(low));
    }
    return chart;
}

float TieLevel(Rng& rng, int64_t level) {
    if (level == 0) return rng.Below(2) == 0 ? 0.0f : -0.0f;
    return Price(level * 50);
}

Chart TiesAndZeros(Rng& rng, int32_t count) {
    // A walk over seven levels around 0, so that equal highs and lows abound
    // and many vertices lie at a zero of either sign.
    Chart chart;
    int64_t mid = 0;
    for (int32_t i = 0; i < count; ++i) {
        mid += static_cast<int64_t>(rng.Below(3)) - 1;
        if (mid > 3) mid = 3;
        if (mid < -3) mid = -3;
        const int64_t high = mid + rng.Below(2);
        const int64_t low = mid - rng.Below(2);
        Push(chart, TieLevel(rng, high), TieLevel(rng, low));
    }
    return chart;
}

Chart OddValues(Rng& rng, int32_t count) {
    // Sprinkled over ordinary prices or over ties and zeros.
    Chart chart = rng.Below(2) == 0 ? Realistic(rng, count) : TiesAndZeros(rng, count);
    for (int32_t i = 0; i < count; ++i) {
        if (rng.Below(12) == 0) chart.high[static_cast<size_t>(i)] = OddValue(rng);
        if (rng.Below(12) == 0) chart.low[static_cast<size_t>(i)] = OddValue(rng);
    }
    return chart;
}

}  // namespace

const char* ShapeName(ChartShape shape) {
    switch (shape) {
        case ChartShape::Realistic: return "realistic";
        case ChartShape::InsideBars: return "inside_bars";
        case ChartShape::TiesAndZeros: return "ties_and_zeros";
        case ChartShape::OddValues: return "odd_values";
    }
    return "?";
}

Chart MakeChart(ChartShape shape, uint64_t seed, int32_t count) {
    Rng rng{seed * 4 + static_cast<uint64_t>(shape)};
    switch (shape) {
        case ChartShape::Realistic: return Realistic(rng, count);
        case ChartShape::InsideBars: return InsideBars(rng, count);
        case ChartShape::TiesAndZeros: return TiesAndZeros(rng, count);
        case ChartShape::OddValues: return OddValues(rng, count);
    }
    return {};
}

std::vector<float> MakeOddVertexSeries(uint64_t seed) {
    Rng rng{seed ^ 0x0DDB175EEDull};
    const uint32_t count = 1 + rng.Below(400);
    std::vector<float> series(count, 0.0f);
    float level = Price(1000);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t roll = rng.Below(8);
        if (roll < 3) {
            // A vertex: often the same price again, sometimes an odd one.
            const uint32_t pick = rng.Below(10);
            if (pick < 4) level = Price(900 + rng.Below(200));
            if (pick == 9) level = OddValue(rng);
            series[i] = level;
        } else if (roll == 3) {
            series[i] = OddValue(rng);
        }
    }
    return series;
}

Chart ZigzagChart(const std::vector<float>& vertices) {
    constexpr float kTall = 0.25f;
    Chart chart;
    const auto add = [&chart](float high) {
        chart.high.push_back(high);
        chart.low.push_back(high - kTall);
        chart.close.push_back(high - kTall);
    };
    add(vertices[0] + 2 * kTall);
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        // A top's high and a bottom's low are its price.
        const float h = k % 2 == 1 ? vertices[k] : vertices[k] + kTall;
        add(h);
        if (k + 1 < vertices.size()) {
            const float next = k % 2 == 0 ? vertices[k + 1] : vertices[k + 1] + kTall;
            for (int i = 1; i < 4; ++i) {
                add(h + (next - h) * static_cast<float>(i) / 4.0f);
            }
        }
    }
    const float last = chart.high.back();
    const float away = vertices.size() % 2 == 1 ? kTall : -kTall;  // from the last vertex
    add(last + away);
    add(last + 2 * away);
    chart.close[0] = 0.0f;
    return chart;
}

}  // namespace swingkit::harness
