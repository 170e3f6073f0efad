/*
 * Reserves page-aligned memory with a no-access page at each end and sets each series flush
 * against the rear one. Overruns fault at once, while short underruns only damage a marker, which
 * has to be checked after the call under test and before the next placement rewrites it.
 */
#include "fuzz/guarded_buffer.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace swingkit::fuzz {
namespace {

[[noreturn]] void Abort(const char* what) {
    std::fprintf(stderr, "guarded buffer: %s\n", what);
    std::abort();
}

std::size_t PageBytes() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

unsigned char* MapReadWrite(std::size_t bytes) {
#if defined(_WIN32)
    void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    return static_cast<unsigned char*>(p);
#else
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap signals failure with MAP_FAILED, not null, so it is converted for the constructor's
    // null check.
    return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
#endif
}

bool NoAccess(unsigned char* page, std::size_t bytes) {
#if defined(_WIN32)
    DWORD old = 0;
    // VirtualProtect fails without a valid pointer for the old protection, though it goes unused.
    return VirtualProtect(page, bytes, PAGE_NOACCESS, &old) != 0;
#else
    return mprotect(page, bytes, PROT_NONE) == 0;
#endif
}

void Unmap(unsigned char* mapping, std::size_t bytes) {
#if defined(_WIN32)
    (void)bytes;
    // MEM_RELEASE requires size 0 and frees the whole reservation.
    VirtualFree(mapping, 0, MEM_RELEASE);
#else
    munmap(mapping, bytes);
#endif
}

}  // namespace

GuardedBuffer::GuardedBuffer(std::size_t capacity) {
    const std::size_t page = PageBytes();
    // Protection covers whole pages, so marker plus capacity is rounded up: with 4096-byte pages,
    // capacity 4096 gives 8255 / 4096 = 2 pages.
    const std::size_t usable = (capacity + kFrontBytes + page - 1) / page * page;
    mappingBytes_ = usable + 2 * page;
    mapping_ = MapReadWrite(mappingBytes_);
    if (mapping_ == nullptr) Abort("cannot map memory");
    begin_ = mapping_ + page;
    end_ = begin_ + usable;
    if (!NoAccess(mapping_, page) || !NoAccess(end_, page)) Abort("cannot protect the guard pages");
    // Sets placed_ and its marker, so FrontIntact() works before any series is placed.
    Place(0);
}

GuardedBuffer::~GuardedBuffer() { Unmap(mapping_, mappingBytes_); }

void* GuardedBuffer::Place(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(end_ - begin_) - kFrontBytes) Abort("series too long");
    placed_ = end_ - bytes;
    std::memset(placed_ - kFrontBytes, kFrontMarker, kFrontBytes);
    return placed_;
}

bool GuardedBuffer::FrontIntact() const {
    unsigned char marker[kFrontBytes];
    std::memset(marker, kFrontMarker, kFrontBytes);
    return std::memcmp(placed_ - kFrontBytes, marker, kFrontBytes) == 0;
}

}  // namespace swingkit::fuzz
