// The encodings of text charts: UTF-8 (with or without a byte-order mark) or
// GBK, code page 936, as the terminal writes its exports. GBK is decoded by
// the system's own converter (iconv, or the Windows API), not a table here.
#pragma once

#include <string>
#include <string_view>

namespace swingkit::reader::detail {

// `text` as UTF-8: a view of `text` itself when it is UTF-8 already,
// otherwise of `converted`, which receives it decoded from GBK. False with
// "NAME:LINE: ..." in `error` when it is neither.
bool DecodeText(const std::string& name, std::string_view& text, std::string& converted,
                std::string& error);

// The offset of the first byte of `text` that is not part of valid UTF-8,
// or text.size().
std::size_t FirstNonUtf8(std::string_view text);

}  // namespace swingkit::reader::detail
