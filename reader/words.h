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

}  // namespace swingkit::reader
