// Counts of the global operator new and delete, which counting_new.cpp
// replaces in every program that links it (the target swingkit_counting_new):
// the programs that check that the module allocates nothing, or that measure
// the plain formulas' heap. Every form of operator new counts its call and
// its bytes; a failed allocation throws std::bad_alloc, or gives null for
// the nothrow forms. Safe to use from several threads.
#pragma once

#include <cstddef>

namespace swingkit::harness {

// Calls of any form of operator new since the program started.
std::size_t AllocationCalls();

// Bytes allocated and not yet deleted.
std::size_t HeapBytesInUse();

// The most bytes in use at once since the last ResetHeapPeak (or the start).
std::size_t HeapPeak();

// Sets the peak to the bytes in use now.
void ResetHeapPeak();

}  // namespace swingkit::harness
