// Text and paths as UTF-8. Every path inside the program is a UTF-8 string,
// and a std::filesystem::path made from one names the same file on every
// system: on Windows the wide name, so that no name passes through the ANSI
// code page; elsewhere the bytes as they are, so that any name works there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "reader/utf8_sequence.h"

namespace swingkit::reader {

// `text` with every broken UTF-8 sequence replaced by U+FFFD, so that it can
// go into any UTF-8 document.
std::string ValidUtf8(std::string_view text);

// UTF-16 code units (whatever the width of wchar_t) to UTF-8 and back; an
// unpaired surrogate or a broken sequence becomes U+FFFD.
std::string Utf8FromUtf16(std::wstring_view wide);
std::wstring Utf16FromUtf8(std::string_view text);

// The path of a UTF-8 name, and the UTF-8 name of a path.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace swingkit::reader
