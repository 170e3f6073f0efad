// Working arrays of one formula call. Allocation never throws: a request that
// cannot be met gives a null pointer, and the formula returns with `out`
// untouched, so no C++ exception can reach the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace swingkit {

// Byte size of `count` records; a product that does not fit in size_t becomes
// size_t's largest value, which every allocator rejects.
inline std::size_t ArrayBytes(std::size_t count, std::size_t recordSize) {
    const std::size_t largest = std::numeric_limits<std::size_t>::max();
    if (recordSize != 0 && count > largest / recordSize) {
        return largest;
    }
    return count * recordSize;
}

// Raw storage for `count` (> 0) trivially copyable records, or null.
template <typename Record>
Record* AllocateRecords(int32_t count) {
    const std::size_t bytes = ArrayBytes(static_cast<std::size_t>(count), sizeof(Record));
    return static_cast<Record*>(::operator new(bytes, std::nothrow));
}

inline void ReleaseRecords(void* records) { ::operator delete(records); }

}  // namespace swingkit
