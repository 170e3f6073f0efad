// The one place where the formulas obtain memory. A translation unit of its
// own: a test program that defines these two functions itself gets its
// definitions linked instead of this archive member.
#include "core/work_array.h"

#include <cstdlib>

namespace swingkit {

void* AllocateBytes(std::size_t bytes) noexcept { return std::malloc(bytes); }

void ReleaseBytes(void* block) noexcept { std::free(block); }

}  // namespace swingkit
