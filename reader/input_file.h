// A chart file opened for reading. Only a regular file is read: a FIFO
// without a writer, a terminal or a device would block or never end, so it
// is refused at once. Sizes are 64-bit on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace swingkit::reader::detail {

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens `path`; false with "PATH: what is wrong" in `error`.
    bool Open(const std::string& path, std::string& error);

    // The size at opening.
    std::uint64_t Size() const { return size_; }

    // Reads up to `size` bytes, fewer only at the end of the file.
    bool Read(unsigned char* buffer, std::size_t size, std::size_t& got, std::string& error);

    // Back to the first byte.
    bool Rewind(std::string& error);

private:
    std::string path_;
    std::uint64_t size_ = 0;
#if defined(_WIN32)
    std::FILE* file_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace swingkit::reader::detail
