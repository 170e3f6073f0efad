// Whether two arrays share memory: a pass that writes ahead of what it has
// read may do so only when its output is not one of its inputs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace swingkit {

// True when the `aCount` values at `a` share a byte with the `bCount` at `b`.
template <typename A, typename B>
bool Overlap(const A* a, int32_t aCount, const B* b, int32_t bCount) {
    const std::uintptr_t aFirst = reinterpret_cast<std::uintptr_t>(a);
    const std::uintptr_t bFirst = reinterpret_cast<std::uintptr_t>(b);
    return aFirst < bFirst + static_cast<std::size_t>(bCount) * sizeof(B) &&
           bFirst < aFirst + static_cast<std::size_t>(aCount) * sizeof(A);
}

}  // namespace swingkit
