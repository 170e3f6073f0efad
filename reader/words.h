// The words every output uses for what the lines find: the tool's CSV and
// JSON, the pictures' pages and the Python package's categoricals all take
// them from here. The reader knows nothing of the formulas, so a kind is
// given by the value of the formula core's VertexKind.
#pragma once

#include <cstdint>

namespace swingkit::reader {

// A vertex's kind by VertexKind's value: 1 top, 2 bottom. 0 (no vertex) has
// no word, and neither has any other value.
inline constexpr int32_t kTopKind = 1, kBottomKind = 2;
inline constexpr const char* kVertexKindWords[] = {"", "top", "bottom"};

inline const char* VertexKindWord(int32_t kind) {
    return kind == kTopKind || kind == kBottomKind ? kVertexKindWords[kind] : "";
}

// A zone's exit by ZoneExit's value: 0 open (it takes the last move), 1 up,
// 2 down. Any other value has no word.
inline constexpr const char* kZoneExitWords[] = {"open", "up", "down"};

inline const char* ZoneExitWord(int32_t exit) {
    return exit >= 0 && exit <= 2 ? kZoneExitWords[exit] : "";
}

// Where a close stands against a zone by ZonePlace's value: 1 above its top,
// 2 inside, 3 below its bottom. 0 (a close that is not a number) has no
// word, and neither has any other value.
inline constexpr const char* kZonePlaceWords[] = {"", "above", "inside", "below"};

inline const char* ZonePlaceWord(int32_t place) {
    return place >= 1 && place <= 3 ? kZonePlaceWords[place] : "";
}

}  // namespace swingkit::reader
