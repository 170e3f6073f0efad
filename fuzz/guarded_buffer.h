// Memory whose usable part ends right at a page that can be neither read nor
// written, so that any access past the end of a series placed there faults
// at once. A buffer is mapped once and reused for every placement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace swingkit::fuzz {

class GuardedBuffer {
public:
    // Room for `capacity` bytes between a no-access page before and one after.
    explicit GuardedBuffer(std::size_t capacity);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    // `bytes` (at most the capacity) that end exactly at the page after. Up
    // to kFrontBytes before them are filled with a marker, so that writes
    // just before the start show in FrontIntact().
    void* Place(std::size_t bytes);
    bool FrontIntact() const;
    // The first byte of the page after: reading or writing there faults.
    void* End() const { return end_; }

    // `values` placed so that the last one ends at the page after.
    template <typename T>
    T* Place(const std::vector<T>& values) {
        T* placed = static_cast<T*>(Place(values.size() * sizeof(T)));
        if (!values.empty()) std::memcpy(placed, values.data(), values.size() * sizeof(T));
        return placed;
    }

    static constexpr std::size_t kFrontBytes = 64;
    static constexpr unsigned char kFrontMarker = 0xA5;

private:
    unsigned char* mapping_ = nullptr;
    std::size_t mappingBytes_ = 0;
    unsigned char* begin_ = nullptr;  // first usable byte
    unsigned char* end_ = nullptr;    // the page after
    unsigned char* placed_ = nullptr;
};

}  // namespace swingkit::fuzz
