/*
 * Turns the bytes of a text chart into UTF-8, or names the line where they stop being valid.
 * DecodeText tests for UTF-8 first and turns to GbkDecoder only for text that fails. The decoder
 * has one body for Windows, which converts line by line, and one for iconv, which converts the
 * whole text and asks Cp936PrivateUse about pairs that iconv refuses. The offset of a failure goes
 * through LineAt into the message of UndecodableText.
 */
#include "reader/text_encoding.h"

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

#include "reader/utf8.h"

namespace swingkit::reader::detail {
namespace {

std::size_t LineAt(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

}  // namespace

// The areas are numbered without gaps: AAA1 gives U+E000 and AFFE U+E233 (5 * 94 + 93 = 563
// further), F8A1 goes on at U+E234, A140 at U+E4C6, and the unassigned codes at U+E766.
char32_t Cp936PrivateUse(unsigned char lead, unsigned char trail) {
    if (trail >= 0xA1 && trail <= 0xFE) {
        if (lead >= 0xAA && lead <= 0xAF) return 0xE000 + (lead - 0xAA) * 94 + (trail - 0xA1);
        if (lead >= 0xF8 && lead <= 0xFE) return 0xE234 + (lead - 0xF8) * 94 + (trail - 0xA1);
    }
    if (lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F) {
        // A lead has 96 characters here, 63 below 7F and 33 above it, so trails past the unused 7F
        // move down by one: A17E gives U+E504 and A180 U+E505.
        return 0xE4C6 + (lead - 0xA1) * 96 + (trail - 0x40) - (trail > 0x7F ? 1 : 0);
    }
    // The codes GBK leaves unassigned, in order.
    static const struct {
        unsigned short first, last;
    } kUnassigned[] = {
        {0xA2AB, 0xA2B0}, {0xA2E3, 0xA2E4}, {0xA2EF, 0xA2F0}, {0xA2FD, 0xA2FE}, {0xA4F4, 0xA4FE},
        {0xA5F7, 0xA5FE}, {0xA6B9, 0xA6C0}, {0xA6D9, 0xA6DF}, {0xA6EC, 0xA6ED}, {0xA6F3, 0xA6F3},
        {0xA6F6, 0xA6FE}, {0xA7C2, 0xA7D0}, {0xA7F2, 0xA7FE}, {0xA896, 0xA8A0}, {0xA8BC, 0xA8BC},
        {0xA8BF, 0xA8BF}, {0xA8C1, 0xA8C4}, {0xA8EA, 0xA8FE}, {0xA958, 0xA958}, {0xA95B, 0xA95B},
        {0xA95D, 0xA95F}, {0xA989, 0xA995}, {0xA997, 0xA9A3}, {0xA9F0, 0xA9FE}, {0xD7FA, 0xD7FE},
        {0xFE50, 0xFE7E}, {0xFE80, 0xFEA0},
    };
    const unsigned code = static_cast<unsigned>(lead) << 8 | trail;
    char32_t next = 0xE766;
    for (const auto& range : kUnassigned) {
        // `next` is the number of the range's first code, since the ranges passed have added their
        // sizes: A2AB to A2B0 take six, so A2E3 gives U+E766 + 6 = U+E76C. Reordering the table
        // would renumber the codes.
        if (code >= range.first && code <= range.last) return next + (code - range.first);
        next += range.last - range.first + 1u;
    }
    return 0;
}

#if defined(_WIN32)

GbkDecoder::GbkDecoder() = default;
GbkDecoder::~GbkDecoder() = default;

bool GbkDecoder::Decode(std::string_view text, std::string& out, std::size_t& bad) {
    constexpr UINT kGbk = 936;
    // One line at a time, so that a failure is placed on its line; a line
    // is far shorter than the converter's int sizes.
    out.clear();
    std::wstring wide;
    std::size_t start = 0;
    while (start < text.size()) {
        // The second byte of a GBK character is 40 or above, so a newline byte is never half of a
        // character and cutting here splits none.
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const char* piece = text.data() + start;
        const int length = static_cast<int>(end - start);
        std::size_t ascii = 0;
        while (ascii < end - start && static_cast<unsigned char>(piece[ascii]) < 0x80) ++ascii;
        if (ascii == end - start) {
            out.append(piece, end - start);
            start = end;
            continue;
        }
        const int wideLength =
            MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, piece, length, nullptr, 0);
        if (wideLength <= 0) {
            // The call does not say where it failed, so the line's first non-ASCII byte stands for
            // the place; the line number made from it is the same.
            bad = start + ascii;
            return false;
        }
        wide.resize(static_cast<std::size_t>(wideLength));
        MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, piece, length, &wide[0], wideLength);
        const int utf8Length =
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(utf8Length));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, &out[at], utf8Length, nullptr,
                            nullptr);
        start = end;
    }
    return true;
}

#else

GbkDecoder::GbkDecoder() {
    const iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter != reinterpret_cast<iconv_t>(-1)) converter_ = converter;
}

GbkDecoder::~GbkDecoder() {
    if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}

bool GbkDecoder::Decode(std::string_view text, std::string& out, std::size_t& bad) {
    out.clear();
    bad = 0;
    if (converter_ == nullptr) return false;
    const auto converter = static_cast<iconv_t>(converter_);
    // Puts the converter back in its initial state, since an earlier text may have ended in a
    // failure.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Most GBK text is at most half as long again in UTF-8; the room grows
    // for text that is longer.
    out.resize(text.size() + text.size() / 2 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t written = 0;
    while (inLeft > 0) {
        char* to = &out[written];
        std::size_t toLeft = out.size() - written;
        const std::size_t result = iconv(converter, &in, &inLeft, &to, &toLeft);
        // iconv moves its pointers past what it converted even when it fails, so the output so far
        // is counted before the result is looked at.
        written = out.size() - toLeft;
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(in);
        // Only a refused sequence with two bytes left can be a private-use code; a character cut
        // at the end sets EINVAL instead and ends as a failure.
        const char32_t c = errno == EILSEQ && inLeft >= 2 ? Cp936PrivateUse(p[0], p[1]) : 0;
        if (c == 0) {
            bad = static_cast<std::size_t>(in - text.data());
            out.clear();
            return false;
        }
        // U+E000 to U+E864 in three bytes.
        if (out.size() - written < 3) out.resize(out.size() * 2);
        out[written++] = static_cast<char>(0xE0 | (c >> 12));
        out[written++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[written++] = static_cast<char>(0x80 | (c & 0x3F));
        in += 2;
        inLeft -= 2;
    }
    out.resize(written);
    return true;
}

#endif

std::size_t FirstNonUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time, the common case.
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        bool whole = false;
        const std::size_t length = Utf8Sequence(text, i, whole);
        if (!whole) return i;
        i += length;
    }
    return n;
}

std::size_t FirstNonAscii(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

std::string UndecodableText(const std::string& name, std::size_t line, bool markedUtf8) {
    return name + ":" + std::to_string(line) +
           (markedUtf8 ? ": the text is not valid UTF-8, though it begins with a UTF-8 byte-order "
                         "mark"
                       : ": the text is neither UTF-8 nor GBK");
}

bool DecodeText(const std::string& name, std::string_view& text, std::string& converted,
                bool markedUtf8, std::string& error) {
    const std::size_t bad = FirstNonUtf8(text);
    if (bad == text.size()) {
        return true;
    }
    std::size_t badGbk = 0;
    GbkDecoder gbk;
    if (markedUtf8 || !gbk.Decode(text, converted, badGbk)) {
        const std::size_t at = badGbk > bad ? badGbk : bad;
        error = UndecodableText(name, LineAt(text, at), markedUtf8);
        return false;
    }
    // From here `text` points into `converted`, which the caller has to keep unchanged as long as
    // it uses `text`.
    text = converted;
    return true;
}

}  // namespace swingkit::reader::detail
