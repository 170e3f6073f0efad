#include "fuzz/reader_bytes.h"

#include <iterator>

#include "reader/ascii.h"

namespace swingkit::fuzz {
namespace {

// Names of every format and of both price scales, and one whose code has no
// known scale.
const char* const kNames[] = {
    "sh600000.day", "sz000001.day", "bj830799.day", "sh510300.day", "sz159915.day", "sh990000.day",
    "sh600000.lc1", "sz000001.lc5", "sh600000.1",   "sz000001.5",   "chart.csv",    "chart.tsv",
};
constexpr std::size_t kNameCount = std::size(kNames);
constexpr uint8_t kGivenScale = 0x80;  // with this bit, a price scale of 1000 is given

std::string Extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return reader::LowerAscii(dot == std::string::npos ? "" : name.substr(dot));
}

}  // namespace

ReaderInput DecodeReaderInput(const uint8_t* data, std::size_t size) {
    ReaderInput input{kNames[0], {}, data, size};
    if (size == 0) return input;
    input.name = kNames[(data[0] & 0x7F) % kNameCount];
    if ((data[0] & kGivenScale) != 0) input.options.priceScale = 1000;
    input.data = data + 1;
    input.size = size - 1;
    return input;
}

uint8_t ReaderSelectorFor(const std::string& name) {
    std::string ext = Extension(name);
    if (ext == ".txt") ext = ".csv";  // text exports: the same reader
    for (std::size_t k = 0; k < kNameCount; ++k) {
        if (Extension(kNames[k]) == ext) return static_cast<uint8_t>(k);
    }
    return 0;
}

}  // namespace swingkit::fuzz
