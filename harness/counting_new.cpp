/*
 * Replaces the global operator new and delete with versions built on malloc and free that keep
 * three process-wide counters. Allocate stores the requested size in front of each block and
 * Release reads it back, so the bytes in use fall by exactly what they rose. The throwing forms
 * differ from the nothrow ones only in passing through AllocateOrThrow.
 */
#include "harness/counting_new.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace swingkit::harness {
namespace {

// Constant-initialized, so allocations made by other static initializers are counted correctly.
// Relaxed order is enough because no other data is published through the counters.
std::atomic<std::size_t> g_calls{0};
std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};

// Each block carries its size in front of it, in a header that keeps the
// block aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(std::size_t)
                                    ? alignof(std::max_align_t)
                                    : sizeof(std::size_t);

void* Allocate(std::size_t bytes) noexcept {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    // Without this test the sum below could wrap: with a 16-byte header, a request for the largest
    // size_t would become malloc(15). The call has been counted by then, so failed attempts count
    // too.
    if (bytes > std::numeric_limits<std::size_t>::max() - kHeader) {
        return nullptr;
    }
    void* block = std::malloc(bytes + kHeader);
    if (block == nullptr) {
        return nullptr;
    }
    *static_cast<std::size_t*>(block) = bytes;
    // fetch_add returns the value before the addition, hence the second addition of bytes. The
    // header itself is not counted.
    const std::size_t inUse = g_inUse.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this thread has stored its value or
    // another has stored one at least as high.
    while (inUse > peak && !g_peak.compare_exchange_weak(peak, inUse, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void* AllocateOrThrow(std::size_t bytes) {
    void* p = Allocate(bytes);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void Release(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    char* block = static_cast<char*>(p) - kHeader;
    // The size must be read before free gives the header back.
    g_inUse.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

std::size_t AllocationCalls() { return g_calls.load(std::memory_order_relaxed); }
std::size_t HeapBytesInUse() { return g_inUse.load(std::memory_order_relaxed); }
std::size_t HeapPeak() { return g_peak.load(std::memory_order_relaxed); }
void ResetHeapPeak() {
    g_peak.store(g_inUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace swingkit::harness

using swingkit::harness::Allocate;
using swingkit::harness::AllocateOrThrow;
using swingkit::harness::Release;

void* operator new(std::size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new[](std::size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The sized forms ignore the size passed in, since the header holds it.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
