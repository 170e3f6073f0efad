// Packing the set lanes of a four-lane compare into a list without a branch
// per lane: the positions of the lanes whose bit is set in a movemask, four
// bits each, and their number. All four entries are written every time and
// kept by the count, so the list needs three entries of room past its end.
#pragma once

#include <cstdint>

namespace swingkit {

inline constexpr uint16_t kSetLanes[16] = {0x0000, 0x0000, 0x0001, 0x0010, 0x0002, 0x0020,
                                           0x0021, 0x0210, 0x0003, 0x0030, 0x0031, 0x0310,
                                           0x0032, 0x0320, 0x0321, 0x3210};
inline constexpr uint8_t kSetLaneCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// Appends base + lane for every lane set in `mask` (0 .. 15) to list[size ..]
// and returns the new size.
inline int32_t AppendSetLanes(int32_t* list, int32_t size, int32_t base, int32_t mask) {
    const int32_t lanes = kSetLanes[mask];
    list[size] = base + (lanes & 3);
    list[size + 1] = base + ((lanes >> 4) & 3);
    list[size + 2] = base + ((lanes >> 8) & 3);
    list[size + 3] = base + ((lanes >> 12) & 3);
    return size + kSetLaneCount[mask];
}

}  // namespace swingkit
