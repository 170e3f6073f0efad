/*
 * Turns text of unknown encoding into UTF-8, or says on which line it fails. DecodeText first has
 * FirstNonUtf8 look for a byte that breaks UTF-8, and text without one is passed on uncopied.
 * Otherwise GbkToUtf8 decodes the whole text as GBK into the caller's buffer, in a Windows and an
 * iconv form with the same contract. When both encodings fail, the later of the two failure
 * offsets is turned into a line number by LineAt.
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

// GBK to UTF-8; on failure `bad` is the offset of the first byte that does
// not decode, as far as the converter tells.
#if defined(_WIN32)
bool GbkToUtf8(std::string_view text, std::string& out, std::size_t& bad) {
    constexpr UINT kGbk = 936;
    // One line at a time, so that a failure is placed on its line; a line
    // is far shorter than the converter's int sizes.
    out.clear();
    out.reserve(text.size() + text.size() / 2);
    std::wstring wide;
    std::size_t start = 0;
    while (start < text.size()) {
        // Cutting after 0x0A cannot split a character, since the second byte of a GBK pair is 0x40
        // or more.
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const char* piece = text.data() + start;
        const int length = static_cast<int>(end - start);
        std::size_t ascii = 0;
        while (ascii < end - start && static_cast<unsigned char>(piece[ascii]) < 0x80) ++ascii;
        // ASCII is the same in both encodings, so such a line is copied without a conversion.
        if (ascii == end - start) {
            out.append(piece, end - start);
            start = end;
            continue;
        }
        const int wideLength =
            MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, piece, length, nullptr, 0);
        if (wideLength <= 0) {
            // The converter does not say where it stopped, so the line's first non-ASCII byte
            // stands in; the line number comes out the same.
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
bool GbkToUtf8(std::string_view text, std::string& out, std::size_t& bad) {
    const iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        bad = 0;
        return false;
    }
    // A GBK character of two bytes is at most three in UTF-8.
    out.resize(text.size() + text.size() / 2 + 4);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* to = &out[0];
    std::size_t toLeft = out.size();
    // iconv moves `in` past what it has converted, so on failure it points at the start of the
    // invalid or cut character.
    const std::size_t result = iconv(converter, &in, &inLeft, &to, &toLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        bad = static_cast<std::size_t>(in - text.data());
        return false;
    }
    out.resize(out.size() - toLeft);
    return true;
}
#endif

}  // namespace

std::size_t FirstNonUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time, the common case.
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            // The mask picks the top bit of each byte, which is set in any non-ASCII byte, so byte
            // order does not matter.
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

bool DecodeText(const std::string& name, std::string_view& text, std::string& converted,
                std::string& error) {
    const std::size_t bad = FirstNonUtf8(text);
    if (bad == text.size()) {
        return true;
    }
    std::size_t badGbk = 0;
    if (!GbkToUtf8(text, converted, badGbk)) {
        // The encoding that got further is the likelier one, so its failure is the one reported.
        const std::size_t at = badGbk > bad ? badGbk : bad;
        error =
            name + ":" + std::to_string(LineAt(text, at)) + ": the text is neither UTF-8 nor GBK";
        return false;
    }
    // `text` now points into `converted`, so the caller must keep that string alive and unchanged
    // while using the view.
    text = converted;
    return true;
}

}  // namespace swingkit::reader::detail
