// Working arrays of one formula call. Allocation never throws: a request that
// cannot be met leaves the array empty, and the formula returns false with
// its outputs untouched. The array releases itself, so no return path leaks.
//
// The memory comes from malloc, not operator new: a host may replace operator
// new or install a new-handler that throws, and either would then run inside
// the module's failure path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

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

// `bytes` of raw storage, or null; never throws and never calls a new-handler.
// Defined in work_array.cpp, alone, so that a test program can link its own.
void* AllocateBytes(std::size_t bytes) noexcept;
void ReleaseBytes(void* block) noexcept;

// Uninitialised storage for `count` (> 0) trivially copyable records.
template <typename Record>
class WorkArray {
public:
    explicit WorkArray(int32_t count) noexcept
        : records_(static_cast<Record*>(
              AllocateBytes(ArrayBytes(static_cast<std::size_t>(count), sizeof(Record))))) {}
    ~WorkArray() { ReleaseBytes(records_); }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;

    // False when the allocation failed.
    bool Allocated() const { return records_ != nullptr; }
    Record* Data() const { return records_; }

private:
    Record* records_;
};

}  // namespace swingkit
