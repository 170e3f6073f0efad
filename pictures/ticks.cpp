/*
 * Turns a price range or a chart's bar times into labelled axis ticks. For prices, one call picks
 * the step, the values and their texts; the logarithmic variant merges those ticks with the 1-2-5
 * series and thins the result. For times the work takes three calls: ranks are computed for the
 * whole chart, a threshold rank is chosen for the visible window, and a bar's rank then decides
 * how its label reads. These three share one rank numbering, which minute charts shift up by
 * kMinuteCalendar, so a change to it must reach all of them.
 */
#include "pictures/ticks.h"

#include <algorithm>
#include <cmath>

#include "reader/calendar.h"

namespace swingkit::pictures {
namespace {

// 10^e, from exact products and one correctly rounded division, so that
// every build gives the same bits (no pow, whose last bit varies by library).
double Pow10(int e) {
    double p = 1.0;
    for (int k = 0; k < (e < 0 ? -e : e); ++k) p *= 10.0;
    return e < 0 ? 1.0 / p : p;
}

// `units` × 10^e, as a decimal with -e decimals when e < 0.
std::string DecimalText(int64_t units, int e) {
    std::string digits = std::to_string(units < 0 ? -units : units);
    if (e > 0) digits.append(static_cast<std::size_t>(e), '0');
    if (e < 0) {
        const auto decimals = static_cast<std::size_t>(-e);
        // Pads so that a digit stands before the point: units -5 with e -2 goes from "5" to "005",
        // then "0.05", and the sign is put back last.
        if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
        digits.insert(digits.size() - decimals, 1, '.');
    }
    return units < 0 ? "-" + digits : digits;
}

// The rank of a bar of a daily chart opening a new month or year.
uint8_t MonthRank(int32_t date, int32_t previous) {
    const int32_t year = date / 10000, month = date / 100 % 100;
    // The year is tested first because January would otherwise count as a half-year, and the
    // largest divisor first because 2030 is divisible by 10, 5 and 2 alike.
    if (year != previous / 10000) {
        if (year % 10 == 0) return 9;
        if (year % 5 == 0) return 8;
        if (year % 2 == 0) return 7;
        return 6;
    }
    if ((month - 1) % 6 == 0) return 5;
    if ((month - 1) % 3 == 0) return 4;
    return 3;
}

// Minute charts rank the calendar periods as daily charts do, above the
// clock periods and the session.
constexpr uint8_t kMinuteCalendar = 5;

// The label of units × 10^e with `decimals` decimals (e >= -decimals).
std::string TickLabel(int64_t units, int e, int decimals) {
    std::string label = DecimalText(units, e);
    // Only the decimals DecimalText has not written: 125 with e -1 and 3 decimals is "12.5" and
    // gets "00", while e >= 0 also needs the point.
    const int missing = decimals - std::max(0, -e);
    if (missing > 0)
        label += (e >= 0 ? "." : "") + std::string(static_cast<std::size_t>(missing), '0');
    return label;
}

}  // namespace

std::vector<PriceTick> PriceTicks(double low, double high, int maxTicks, int decimals) {
    std::vector<PriceTick> ticks;
    // Written as a negation so that a NaN bound also gives no ticks.
    if (!(high > low) || maxTicks < 1) return ticks;
    const double range = high - low;
    // The smallest step m × 10^e (m = 1, 2, 5) that fits.
    int e = 0;
    while (Pow10(e) > range && e > -12) --e;
    while (Pow10(e + 1) <= range && e < 15) ++e;
    // Starts two powers below the range's own, but not below one price unit, which also keeps
    // TickLabel's condition on e.
    e = std::max(e - 2, -decimals);
    static const int kMantissas[] = {1, 2, 5};
    int m = 1;
    // From 10.13 to 13.87 with 5 ticks at most, 0.5 gives 7 multiples and 1 gives 3, so the step
    // is 1. The search ends because a large enough step leaves one multiple (zero) or none.
    for (;; ++e) {
        bool found = false;
        for (int candidate : kMantissas) {
            const double step = candidate * Pow10(e);
            if (std::floor(high / step) - std::ceil(low / step) + 1 <= maxTicks) {
                m = candidate;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    const double step = m * Pow10(e);
    for (auto k = static_cast<int64_t>(std::ceil(low / step));
         k <= static_cast<int64_t>(std::floor(high / step)); ++k) {
        const int64_t units = k * m;
        // Dividing by an exact power rounds once: 3 / 10 is the double nearest 0.3, whereas 3 *
        // 0.1 is not.
        const double value =
            e >= 0 ? static_cast<double>(units) * Pow10(e) : static_cast<double>(units) / Pow10(-e);
        // The step itself may be rounded, so a multiple at either end can fall just outside the
        // range.
        if (value < low || value > high) continue;
        ticks.push_back(PriceTick{value, TickLabel(units, e, decimals)});
    }
    return ticks;
}

std::vector<PriceTick> LogPriceTicks(double low, double high, int maxTicks, int decimals,
                                     double minLn) {
    std::vector<PriceTick> candidates = PriceTicks(low, high, maxTicks, decimals);
    for (int e = -decimals; Pow10(e) <= high && e < 40; ++e) {
        for (const int m : {1, 2, 5}) {
            const double value = e >= 0 ? m * Pow10(e) : m / Pow10(-e);
            if (value >= low && value <= high)
                candidates.push_back(PriceTick{value, TickLabel(m, e, decimals)});
        }
    }
    // Puts both sources in one ascending order, which the thinning below relies on, as it compares
    // a tick only with the last one kept.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PriceTick& a, const PriceTick& b) { return a.value < b.value; });
    std::vector<PriceTick> ticks;
    double last = 0;
    for (const PriceTick& tick : candidates) {
        const double ln = Ln(tick.value);
        // A price found by both sources has the same bits in each, so exact equality drops the
        // repeat even when minLn is 0.
        if (!ticks.empty() && (tick.value == ticks.back().value || ln - last < minLn)) continue;
        ticks.push_back(tick);
        last = ln;
    }
    return ticks;
}

std::vector<uint8_t> TimeTickRanks(const reader::Chart& chart) {
    const std::size_t size = chart.time.size();
    std::vector<uint8_t> ranks(size, 0);
    const bool daily = !reader::IsIntraday(chart.period);
    const uint8_t calendar = daily ? 0 : kMinuteCalendar;
    const uint8_t dayRank = calendar + 1, weekRank = calendar + 2;
    static const int32_t kClockSteps[] = {5, 15, 30, 60};
    for (std::size_t i = 1; i < size; ++i) {
        const reader::BarTime t = chart.time[i], p = chart.time[i - 1];
        uint8_t rank = 0;
        // Dropping the day leaves year and month, so a new month is caught before the week and day
        // tests, even when it starts in midweek.
        if (t.date / 100 != p.date / 100) {
            rank = static_cast<uint8_t>(calendar + MonthRank(t.date, p.date));
        } else if (t.date != p.date) {
            // Weeks from Monday to Sunday.
            const bool newWeek = reader::WeekNumber(reader::DayNumber(t.date)) !=
                                 reader::WeekNumber(reader::DayNumber(p.date));
            rank = newWeek ? weekRank : dayRank;
        } else if (!daily && t.minute - p.minute > 60) {
            rank = kMinuteCalendar;  // a session's first bar, after a break of more than an hour
        } else if (!daily) {
            // The clock period a bar belongs to holds its closing minute's start.
            for (int k = 3; k >= 0; --k) {
                const int32_t step = kClockSteps[k];
                // Minutes are closing times, hence the -1: a bar closing at 10:30 (629 / 30 = 20)
                // still belongs to the half-hour from 10:00, and one closing at 10:31 (630 / 30 =
                // 21) opens the next.
                if ((t.minute - 1) / step != (p.minute - 1) / step) {
                    rank = static_cast<uint8_t>(k + 1);
                    break;
                }
            }
        }
        ranks[i] = rank;
    }
    return ranks;
}

std::string TimeTickLabel(const reader::Chart& chart, int32_t bar, uint8_t rank) {
    const reader::BarTime t = chart.time[static_cast<std::size_t>(bar)];
    const std::string date = reader::FormatTime(reader::BarTime{t.date, -1});  // YYYY-MM-DD
    // On minute charts the session and clock ranks come out at 0 or below and fall through to the
    // time of day.
    const int calendar = reader::IsIntraday(chart.period) ? rank - kMinuteCalendar : rank;
    if (calendar >= 6) return date.substr(0, 4);
    if (calendar >= 3) return date.substr(0, 7);
    if (calendar >= 1) return date.substr(5);
    // A bar closing at 10:35 is minute 635, and 634 / 5 * 5 = 630 labels it 10:30.
    const int32_t start = (t.minute - 1) / 5 * 5;
    return reader::FormatTime(reader::BarTime{t.date, start < 0 ? 0 : start}).substr(11);
}

uint8_t ChooseTimeTickRank(const std::vector<uint8_t>& ranks, Window window, int maxTicks) {
    int counts[256] = {};
    // Starts at 1 so that a window without any ranked bar still yields a valid rank.
    uint8_t top = 1;
    for (int32_t b = window.first; b <= window.Last(); ++b) {
        const uint8_t r = ranks[static_cast<std::size_t>(b)];
        ++counts[r];
        if (r > top) top = r;
    }
    int atLeast = 0;  // ticks of rank >= r
    uint8_t chosen = top;
    // With 2, 4 and 20 bars of ranks 3, 2 and 1 and room for 8, the sums run 2, 6, 26 and rank 2
    // is chosen. If the top rank alone exceeds maxTicks, it is returned all the same.
    for (int r = top; r >= 1; --r) {
        atLeast += counts[r];
        if (atLeast > maxTicks) break;
        chosen = static_cast<uint8_t>(r);
    }
    return chosen;
}

}  // namespace swingkit::pictures
