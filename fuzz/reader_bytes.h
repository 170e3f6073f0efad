// The chart reader target's byte format: the first byte chooses the file
// name (and so the format, the symbol and the price scale) and whether a
// price scale is given; the rest is the file's content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/chart_reader.h"

namespace swingkit::fuzz {

struct ReaderInput {
    std::string name;
    reader::ReadOptions options;
    const unsigned char* data;
    std::size_t size;
};

ReaderInput DecodeReaderInput(const uint8_t* data, std::size_t size);

// The first byte that makes DecodeReaderInput read a file named like `name`
// (by its extension; a text export's .txt as .csv) with no price scale
// given; 0 when no name of the list has that extension.
uint8_t ReaderSelectorFor(const std::string& name);

}  // namespace swingkit::fuzz
