// Kinds of turning points and of segment vertices.
#pragma once

#include <cstdint>

namespace swingkit {

enum : int32_t { kKindNone = 0, kKindTop = 1, kKindBottom = 2 };

}  // namespace swingkit
