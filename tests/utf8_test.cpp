// UTF-8 text and paths: broken sequences replaced, UTF-16 both ways with
// unpaired surrogates, and paths that keep their names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/utf8.h"

namespace swingkit::test {
namespace {

// U+FFFD spelled out as its UTF-8 bytes, so the value does not depend on the compiler's character
// sets.
const std::string kReplacement = "\xEF\xBF\xBD";

// A cut sequence that was valid so far gives one replacement for all its bytes: E8 B4 gives one.
// Where the second byte is already impossible, each byte is replaced alone: after ED only 80 to 9F
// may follow, so ED A0 80 gives three, and after F4 nothing above 8F may follow, so F4 90 80 80
// gives four.
TEST(Utf8, BrokenSequencesBecomeOneReplacementEach) {
    const struct {
        const char* what;
        std::string text, valid;
    } cases[] = {
        {"ASCII", "sh600000.day", "sh600000.day"},
        {"Chinese", "贵州茅台", "贵州茅台"},
        {"four bytes", "\xF0\x9F\x93\x88", "\xF0\x9F\x93\x88"},
        {"U+FFFD itself", kReplacement, kReplacement},
        {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"code page 936 bytes", "\xB9\xF3\xD6\xDD.csv",
         kReplacement + kReplacement + kReplacement + kReplacement + ".csv"},
        {"stray continuation", "a\x80z", "a" + kReplacement + "z"},
        {"bytes that never start a character", "a\xFF\xFEz",
         "a" + kReplacement + kReplacement + "z"},
        {"cut at the end", "\xE8\xB4", kReplacement},
        {"cut before ASCII", "\xE8\xB4.csv", kReplacement + ".csv"},
        {"four bytes cut before ASCII", "\xF0\x9F\x98z", kReplacement + "z"},
        {"overlong slash", "\xC0\xAF", kReplacement + kReplacement},
        {"overlong three bytes", "\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},
        {"surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"past U+10FFFF", "\xF4\x90\x80\x80",
         kReplacement + kReplacement + kReplacement + kReplacement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader::ValidUtf8(c.text), c.valid) << c.what;
    }
}

// Each wide element is one UTF-16 unit, even where wchar_t is 32 bits wide, so the pair stays two
// elements. D83D and DCC8 combine as 0x10000 + (0x3D << 10) + 0xC8 = 0x1F4C8, which is F0 9F 93 88
// in UTF-8.
TEST(Utf8, Utf16BothWays) {
    const struct {
        const char* what;
        std::wstring wide;
        std::string text;
    } cases[] = {
        {"Chinese", L"\u8d35\u5dde\u8305\u53f0.csv", "贵州茅台.csv"},
        {"Polish", L"\u0142\u00f3d\u017a", "łódź"},
        {"surrogate pair", {wchar_t(0xD83D), wchar_t(0xDCC8)}, "\xF0\x9F\x93\x88"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader::Utf8FromUtf16(c.wide), c.text) << c.what;
        EXPECT_EQ(reader::Utf16FromUtf8(c.text), c.wide) << c.what;
    }
    // Windows names may hold unpaired surrogates, which UTF-8 cannot.
    const std::wstring lone = {wchar_t(0xD83D), L'a', wchar_t(0xDCC8)};
    // Neither surrogate has its partner beside it, so each becomes its own replacement and the
    // letter between them survives. This direction loses information and cannot be reversed.
    EXPECT_EQ(reader::Utf8FromUtf16(lone), kReplacement + "a" + kReplacement);
    // The literal is split because a hex escape takes every hex digit that follows: written
    // together, B4 and the letter a would be read as one escape.
    EXPECT_EQ(reader::Utf16FromUtf8("\xE8\xB4"
                                    "a"),
              std::wstring({wchar_t(0xFFFD), L'a'}));
}

// Names must survive the round trip exactly. A conversion through a narrow code page could drop
// the accents and turn two different names into one.
TEST(Utf8, PathsKeepTheirNames) {
    for (const std::string name : {"数据/中文/贵州茅台.csv", "łódź.csv", "lódz.csv"}) {
        EXPECT_EQ(reader::Utf8FromPath(reader::PathFromUtf8(name)), name);
    }
    EXPECT_EQ(reader::Utf8FromPath(reader::PathFromUtf8("数据/贵州茅台.csv").filename()),
              "贵州茅台.csv");
    EXPECT_NE(reader::PathFromUtf8("łódź.csv"), reader::PathFromUtf8("lódz.csv"));
#if !defined(_WIN32)
    // Any bytes name a file on Linux, and stay as they are.
    EXPECT_EQ(reader::PathFromUtf8("\xB9\xF3.csv").native(), "\xB9\xF3.csv");
#endif
}

}  // namespace
}  // namespace swingkit::test
