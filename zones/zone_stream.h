// The zones of one level, found vertex by vertex: the search over the last
// moves, the zone being extended and its move that may still turn out to
// have left it. A few records of state, so a copy of the stream, fed the
// vertices that can still change and then read, gives the zones as they
// stand without touching the stream itself.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

namespace swingkit {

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
    // that ends with the move to it goes to `ended`, as the stream's
    // LastEnded from then on.
    template <typename Ended>
    void Feed(int32_t bar, float price, Ended& ended) {
        if (!hasVertex_) {
            // A line from bar 0, formula 1's first close, is no move.
            if (bar != 0) {
                hasVertex_ = true;
                vertexBar_ = bar;
                vertexPrice_ = price;
            }
            return;
        }
        const ZoneMove move{vertexBar_, bar, Lower(vertexPrice_, price),
                            Higher(vertexPrice_, price)};
        vertexBar_ = bar;
        vertexPrice_ = price;
        if (inZone_) {
            Extend(move, ended);
        } else {
            Search(move);
        }
    }

    // The zone that takes the last move, with every move its own, when there
    // is one.
    bool OpenZone(Zone& zone) const {
        if (!inZone_) return false;
        zone = zone_;
        Own(zone, taken_);
        zone.exit = ZoneExit::Open;
        return true;
    }

    // The last zone of the vertices fed: the open one, or else the last that
    // ended. False when there is none.
    bool LastZone(Zone& zone) const {
        if (OpenZone(zone)) return true;
        zone = lastEnded_;
        return hasEnded_;
    }

private:
    static void Own(Zone& zone, const ZoneMove& move) {
        zone.lastBar = move.endBar;
        zone.high = Higher(zone.high, move.high);
        zone.low = Lower(zone.low, move.low);
        ++zone.moves;
    }

    void Search(const ZoneMove& move) {
        window_[windowSize_++] = move;
        if (windowSize_ < 3) return;
        const ZoneMove& a = window_[0];
        const ZoneMove& b = window_[1];
        const ZoneMove& c = window_[2];
        const float top = Lower(Lower(a.high, b.high), c.high);
        const float bottom = Higher(Higher(a.low, b.low), c.low);
        if (top > bottom) {
            // The first two are its own; the third is held as the move
            // taken last, and is its own too (it opened the zone).
            zone_ = Zone{level_, a.startBar, a.endBar, top, bottom, a.high, a.low, 1,
                         ZoneExit::Open};
            Own(zone_, b);
            taken_ = c;
            opening_ = true;
            inZone_ = true;
            windowSize_ = 0;
            return;
        }
        window_[0] = b;
        window_[1] = c;
        windowSize_ = 2;
    }

    template <typename Ended>
    void Extend(const ZoneMove& move, Ended& ended) {
        if (move.low < zone_.top && move.high > zone_.bottom) {
            // It returned: the move before is the zone's own.
            Own(zone_, taken_);
            taken_ = move;
            opening_ = false;
            return;
        }
        // It did not return: the move before left the zone, and is its own
        // only as one of the three that opened it.
        if (opening_) Own(zone_, taken_);
        zone_.exit = move.low >= zone_.top ? ZoneExit::Up : ZoneExit::Down;
        lastEnded_ = zone_;
        hasEnded_ = true;
        ended(zone_);
        inZone_ = false;
        window_[0] = move;
        windowSize_ = 1;
    }

    VertexLevel level_;
    bool hasVertex_ = false;  // a vertex that the next move starts from
    int32_t vertexBar_ = 0;
    float vertexPrice_ = 0.0f;
    // While searching: the moves after the last tried, at most two.
    ZoneMove window_[3] = {};
    int32_t windowSize_ = 0;
    // While in a zone: its own moves so far in zone_, and the last move it
    // took, which is its own once another move returns or the chart ends.
    bool inZone_ = false;
    Zone zone_ = {};
    ZoneMove taken_ = {};
    bool opening_ = false;  // taken_ is the third opening move
    bool hasEnded_ = false;
    Zone lastEnded_ = {};
};

}  // namespace swingkit
