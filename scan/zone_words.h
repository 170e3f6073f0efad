// The words that the outputs (the tool's zones and scan, the Python frames)
// write for a zone's exit and for where a close stands against a zone.
#pragma once

#include <swingkit/swingkit.h>

namespace swingkit::scan {

// "up", "down" or "open".
inline const char* ZoneExitWord(ZoneExit exit) {
    switch (exit) {
        case ZoneExit::Up: return "up";
        case ZoneExit::Down: return "down";
        case ZoneExit::Open: break;
    }
    return "open";
}

// "above", "inside" or "below"; empty for None (a NaN close).
inline const char* ZonePlaceWord(ZonePlace place) {
    switch (place) {
        case ZonePlace::Above: return "above";
        case ZonePlace::Inside: return "inside";
        case ZonePlace::Below: return "below";
        case ZonePlace::None: break;
    }
    return "";
}

}  // namespace swingkit::scan
