// Working arrays of one formula call. Allocation never throws: a request that
// cannot be met leaves the array empty, and the formula returns false with
// its outputs untouched. The array releases itself, so no return path leaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace swingkit::reference {

// Byte size of `count` records; a product that does not fit in size_t becomes
// size_t's largest value, which every allocator rejects.
inline std::size_t ArrayBytes(std::size_t count, std::size_t recordSize) {
    const std::size_t largest = std::numeric_limits<std::size_t>::max();
    if (recordSize != 0 && count > largest / recordSize) {
        return largest;
    }
    return count * recordSize;
}

// Uninitialised storage for `count` (> 0) trivially copyable records.
template <typename Record>
class WorkArray {
public:
    explicit WorkArray(int32_t count) noexcept
        : records_(static_cast<Record*>(::operator new(
              ArrayBytes(static_cast<std::size_t>(count), sizeof(Record)), std::nothrow))) {}
    ~WorkArray() { ::operator delete(records_); }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;

    // False when the allocation failed.
    bool Allocated() const { return records_ != nullptr; }
    Record* Data() const { return records_; }

private:
    Record* records_;
};

}  // namespace swingkit::reference
