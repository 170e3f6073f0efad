// The zones of one level, found vertex by vertex: the search over the last
// moves, the zone being extended and its move that may still turn out to
// have left it. A few values of state, so a copy of the stream, fed the
// vertices that can still change and then read, gives the zones as they
// stand without touching the stream itself; LastZoneWith reads them with
// one such vertex without a copy. The state is kept as plain values, not
// records, so that a compiler can hold it in registers while a pass feeds
// it (FeedAt).
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

namespace swingkit {

// The zones' passes over a vertex series read it in stretches of this many
// bars (formulas 7 to 10).
constexpr int32_t kZoneStretchBars = 512;

// A move between two consecutive vertices.
struct ZoneMove {
    int32_t startBar;
    int32_t endBar;
    float low;
    float high;
};

// Prices are only compared: a minimum or maximum is one of its operands.
inline float Lower(float a, float b) { return b < a ? b : a; }
inline float Higher(float a, float b) { return b > a ? b : a; }

// Does nothing with a zone that ends.
struct IgnoreZones {
    void operator()(const Zone&) const {}
};

class ZoneStream {
public:
    explicit ZoneStream(VertexLevel level) : level_(level) {}

    // The next vertex of the series (a price above 0; bars rising). Each zone
    // that ends with the move to it goes to `ended`, as the stream's last
    // ended zone from then on.
    template <typename Ended>
    void Feed(int32_t bar, float price, Ended& ended) {
        if (!hasVertex_) {
            // The first vertex starts the first move, unless it stands at
            // bar 0: formula 1's first close starts no move.
            hasVertex_ = bar != 0;
            vertexBar_ = bar;
            vertexPrice_ = price;
            return;
        }
        const int32_t start = vertexBar_;
        const float low = Lower(vertexPrice_, price);
        const float high = Higher(vertexPrice_, price);
        vertexBar_ = bar;
        vertexPrice_ = price;
        if (inZone_) {
            if (Reaches(low, high)) {
                OwnTaken();
                Take(start, bar, low, high);
                opening_ = false;
                return;
            }
            const Zone zone = EndedBy(low);
            lastEnded_ = zone;
            hasEnded_ = true;
            ended(zone);
            inZone_ = false;
            first_ = ZoneMove{start, bar, low, high};
            windowSize_ = 1;
            return;
        }
        if (windowSize_ < 2) {
            if (windowSize_ == 0) {
                first_ = ZoneMove{start, bar, low, high};
            } else {
                second_ = ZoneMove{start, bar, low, high};
            }
            ++windowSize_;
            return;
        }
        const float top = Lower(Lower(first_.high, second_.high), high);
        const float bottom = Higher(Higher(first_.low, second_.low), low);
        if (top > bottom) {
            // Opened with the two moves of the window as its own, this one
            // to be taken.
            top_ = top;
            bottom_ = bottom;
            firstBar_ = first_.startBar;
            lastBar_ = second_.endBar;
            high_ = Higher(first_.high, second_.high);
            low_ = Lower(first_.low, second_.low);
            moves_ = 2;
            Take(start, bar, low, high);
            opening_ = true;
            inZone_ = true;
            windowSize_ = 0;
            return;
        }
        first_ = second_;
        second_ = ZoneMove{start, bar, low, high};
    }

    // Feed for the vertices of `series` at bars[0 .. n - 1], in order, on a
    // copy of the stream that nothing else can reach, so that its state can
    // stay in registers while `ended` writes memory.
    template <typename Ended>
    void FeedAt(const int32_t* bars, int32_t n, const float* series, Ended& ended) {
        ZoneStream stream = *this;
        for (int32_t k = 0; k < n; ++k) {
            stream.Feed(bars[k], series[bars[k]], ended);
        }
        *this = stream;
    }

    // The zone that takes the last move, with every move its own, when there
    // is one.
    bool OpenZone(Zone& zone) const {
        if (!inZone_) return false;
        zone = Opened(Current(), takenEnd_, takenLow_, takenHigh_);
        return true;
    }

    // The last zone of the vertices fed: the open one, or else the last that
    // ended. False when there is none.
    bool LastZone(Zone& zone) const {
        if (OpenZone(zone)) return true;
        zone = lastEnded_;
        return hasEnded_;
    }

    // LastZone as it would be after Feed(bar, price), the stream unchanged.
    bool LastZoneWith(int32_t bar, float price, Zone& zone) const {
        if (!hasVertex_) return LastZone(zone);
        const float low = Lower(vertexPrice_, price);
        const float high = Higher(vertexPrice_, price);
        if (inZone_) {
            if (Reaches(low, high)) {
                Zone grown = Current();
                Own(grown, takenEnd_, takenLow_, takenHigh_);
                zone = Opened(grown, bar, low, high);
            } else {
                zone = EndedBy(low);
            }
            return true;
        }
        if (windowSize_ == 2) {
            const float top = Lower(Lower(first_.high, second_.high), high);
            const float bottom = Higher(Higher(first_.low, second_.low), low);
            if (top > bottom) {
                zone = Zone{level_,        first_.startBar, first_.endBar, top,
                            bottom,        first_.high,     first_.low,    1,
                            ZoneExit::Open};
                Own(zone, second_.endBar, second_.low, second_.high);
                zone = Opened(zone, bar, low, high);
                return true;
            }
        }
        return LastZone(zone);
    }

    // The first bar whose zone a later vertex can still change, when every
    // vertex still to come stands at or after bar `readTo` (the bar after
    // the last read, as the stroke vertices are fed; 0 when nothing is known
    // of them). Each bar before it lies in a zone already ended, in the open zone
    // (OpenZone; from its first bar on), or in none. While a zone is open,
    // its bars through the start of the move it took last are its own
    // whatever comes; while searching, a zone can open with the first move
    // not yet tried at the earliest.
    int32_t FirstUndecidedBar(int32_t readTo) const {
        if (inZone_) return takenStart_ + 1;
        if (windowSize_ > 0) return first_.startBar;
        return hasVertex_ ? vertexBar_ : readTo;
    }

private:
    // A move reaches strictly inside the zone. Both compares are made, so
    // that there is one branch on the two.
    bool Reaches(float low, float high) const {
        return (static_cast<int32_t>(low < top_) & static_cast<int32_t>(high > bottom_)) != 0;
    }

    void Take(int32_t start, int32_t end, float low, float high) {
        takenStart_ = start;
        takenEnd_ = end;
        takenLow_ = low;
        takenHigh_ = high;
    }

    // The move taken last becomes the zone's own.
    void OwnTaken() {
        lastBar_ = takenEnd_;
        high_ = Higher(high_, takenHigh_);
        low_ = Lower(low_, takenLow_);
        ++moves_;
    }

    static void Own(Zone& zone, int32_t endBar, float low, float high) {
        zone.lastBar = endBar;
        zone.high = Higher(zone.high, high);
        zone.low = Lower(zone.low, low);
        ++zone.moves;
    }

    // The open zone with its own moves so far, the one it took last not
    // among them.
    Zone Current() const {
        return Zone{level_, firstBar_, lastBar_, top_,          bottom_,
                    high_,  low_,      moves_,   ZoneExit::Open};
    }

    // The zone open with a move it took last, all its moves its own.
    static Zone Opened(Zone zone, int32_t endBar, float low, float high) {
        Own(zone, endBar, low, high);
        zone.exit = ZoneExit::Open;
        return zone;
    }

    // The open zone ended by a move (of low `low`) that did not return: the
    // move it took last left it, and is its own only as one of the three
    // that opened it.
    Zone EndedBy(float low) const {
        Zone zone = Current();
        if (opening_) Own(zone, takenEnd_, takenLow_, takenHigh_);
        zone.exit = low >= top_ ? ZoneExit::Up : ZoneExit::Down;
        return zone;
    }

    VertexLevel level_;
    bool hasVertex_ = false;  // a vertex that the next move starts from
    bool inZone_ = false;
    bool opening_ = false;  // the move taken last is the third opening move
    bool hasEnded_ = false;
    int32_t vertexBar_ = 0;
    float vertexPrice_ = 0.0f;
    // While searching: the moves after the last tried, at most two.
    ZoneMove first_ = {};
    ZoneMove second_ = {};
    int32_t windowSize_ = 0;
    // While in a zone: its own moves so far (first and last bar, top,
    // bottom, high, low, how many), and the last move it took, which is its
    // own once another move returns or the series ends.
    int32_t firstBar_ = 0;
    int32_t lastBar_ = 0;
    float top_ = 0.0f;
    float bottom_ = 0.0f;
    float high_ = 0.0f;
    float low_ = 0.0f;
    int32_t moves_ = 0;
    int32_t takenStart_ = 0;
    int32_t takenEnd_ = 0;
    float takenLow_ = 0.0f;
    float takenHigh_ = 0.0f;
    Zone lastEnded_ = {};
};

}  // namespace swingkit
