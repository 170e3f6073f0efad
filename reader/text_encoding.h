// The encodings of text charts: UTF-8 (with or without a byte-order mark) or
// GBK, code page 936, as the terminal writes its exports. GBK is decoded by
// the system's own converter (iconv, or the Windows API), and the codes that
// code page 936 gives private-use characters, which iconv refuses, by
// Cp936PrivateUse: so that both builds read the same bytes alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace swingkit::reader::detail {

// GBK to UTF-8, a piece of text at a time.
class GbkDecoder {
public:
    GbkDecoder();
    GbkDecoder(const GbkDecoder&) = delete;
    GbkDecoder& operator=(const GbkDecoder&) = delete;
    ~GbkDecoder();

    // `out` = `text` decoded; false with `bad` the offset of the first byte
    // that does not decode (a character cut at the end of `text` included).
    bool Decode(std::string_view text, std::string& out, std::size_t& bad);

private:
    void* converter_ = nullptr;  // iconv's, where there is one
};

// The private-use character (U+E000 to U+E864) that code page 936 gives the
// two-byte GBK code `lead`, `trail`, or 0 when it gives none: the user-defined
// areas AAA1-AFFE, F8A1-FEFE and A140-A7A0 and the codes GBK leaves unassigned
// (A2E3, A6D9, FE50, ...), numbered in that order.
char32_t Cp936PrivateUse(unsigned char lead, unsigned char trail);

// `text` as UTF-8: a view of `text` itself when it is UTF-8 already,
// otherwise of `converted`, which receives it decoded from GBK; text that
// began with a UTF-8 byte-order mark (`markedUtf8`) is UTF-8 or nothing.
// False with "NAME:LINE: ..." in `error` when it is neither.
bool DecodeText(const std::string& name, std::string_view& text, std::string& converted,
                bool markedUtf8, std::string& error);

// The message for text that does not decode at line `line`.
std::string UndecodableText(const std::string& name, std::size_t line, bool markedUtf8);

// The offset of the first byte of `text` that is not part of valid UTF-8,
// or text.size().
std::size_t FirstNonUtf8(std::string_view text);

// The offset of the first byte of `text` above 0x7F, or text.size().
std::size_t FirstNonAscii(std::string_view text);

}  // namespace swingkit::reader::detail
