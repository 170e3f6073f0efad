// The zones of one level, found vertex by vertex: the search over the last
// moves, the zone being extended and its move that may still turn out to
// have left it. A few records of state, so a copy of the stream, fed the
// vertices that can still change and then read, gives the zones as they
// stand without touching the stream itself; LastZoneWith reads them with
// one such vertex without a copy.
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
        const ZoneMove move = MoveTo(bar, price);
        vertexBar_ = bar;
        vertexPrice_ = price;
        if (inZone_) {
            if (Reaches(zone_, move)) {
                Own(zone_, taken_);
                taken_ = move;
                opening_ = false;
                return;
            }
            lastEnded_ = EndedBy(zone_, taken_, opening_, move);
            hasEnded_ = true;
            ended(lastEnded_);
            inZone_ = false;
            window_[0] = move;
            windowSize_ = 1;
            return;
        }
        if (windowSize_ < 2) {
            window_[windowSize_++] = move;
            return;
        }
        if (Opens(level_, window_[0], window_[1], move, zone_)) {
            taken_ = move;
            opening_ = true;
            inZone_ = true;
            windowSize_ = 0;
            return;
        }
        window_[0] = window_[1];
        window_[1] = move;
    }

    // The zone that takes the last move, with every move its own, when there
    // is one.
    bool OpenZone(Zone& zone) const {
        if (!inZone_) return false;
        zone = Opened(zone_, taken_);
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
        const ZoneMove move = MoveTo(bar, price);
        if (inZone_) {
            if (Reaches(zone_, move)) {
                Zone grown = zone_;
                Own(grown, taken_);
                zone = Opened(grown, move);
            } else {
                zone = EndedBy(zone_, taken_, opening_, move);
            }
            return true;
        }
        if (windowSize_ == 2 && Opens(level_, window_[0], window_[1], move, zone)) {
            zone = Opened(zone, move);
            return true;
        }
        return LastZone(zone);
    }

private:
    // The move from the vertex fed last to this one (there is one).
    ZoneMove MoveTo(int32_t bar, float price) const {
        return ZoneMove{vertexBar_, bar, Lower(vertexPrice_, price), Higher(vertexPrice_, price)};
    }

    static void Own(Zone& zone, const ZoneMove& move) {
        zone.lastBar = move.endBar;
        zone.high = Higher(zone.high, move.high);
        zone.low = Lower(zone.low, move.low);
        ++zone.moves;
    }

    // True when moves a, b and c open a zone: `zone` then has a and b as its
    // own, c to be taken.
    static bool Opens(VertexLevel level, const ZoneMove& a, const ZoneMove& b, const ZoneMove& c,
                      Zone& zone) {
        const float top = Lower(Lower(a.high, b.high), c.high);
        const float bottom = Higher(Higher(a.low, b.low), c.low);
        if (!(top > bottom)) return false;
        zone = Zone{level, a.startBar, a.endBar, top, bottom, a.high, a.low, 1, ZoneExit::Open};
        Own(zone, b);
        return true;
    }

    // A move reaches strictly inside the zone.
    static bool Reaches(const Zone& zone, const ZoneMove& move) {
        return move.low < zone.top && move.high > zone.bottom;
    }

    // The zone open with the move it took last, all its moves its own.
    static Zone Opened(Zone zone, const ZoneMove& taken) {
        Own(zone, taken);
        zone.exit = ZoneExit::Open;
        return zone;
    }

    // The zone ended by a move that did not return: the move it took last
    // left it, and is its own only as one of the three that opened it.
    static Zone EndedBy(Zone zone, const ZoneMove& taken, bool opening, const ZoneMove& move) {
        if (opening) Own(zone, taken);
        zone.exit = move.low >= zone.top ? ZoneExit::Up : ZoneExit::Down;
        return zone;
    }

    VertexLevel level_;
    bool hasVertex_ = false;  // a vertex that the next move starts from
    bool inZone_ = false;
    bool opening_ = false;  // taken_ is the third opening move
    bool hasEnded_ = false;
    int32_t vertexBar_ = 0;
    float vertexPrice_ = 0.0f;
    // While searching: the moves after the last tried, at most two.
    ZoneMove window_[2] = {};
    int32_t windowSize_ = 0;
    // While in a zone: its own moves so far, and the last move it took,
    // which is its own once another move returns or the series ends.
    Zone zone_ = {};
    ZoneMove taken_ = {};
    Zone lastEnded_ = {};
};

}  // namespace swingkit
