// The same GBK bytes read alike in every build (iconv on Linux, the Windows
// API under Wine): the same codes are read and give the same characters, and
// anything neither system reads is refused in both. The codes that code page
// 936 gives private-use characters, which iconv refuses, give those
// characters in both (Cp936PrivateUse). Prints each fault; exit 1 on any.
//   gbk_check
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "reader/chart_reader.h"
#include "reader/text_encoding.h"

namespace {

int g_faults = 0;

void Fault(const std::string& what) {
    std::printf("FAULT: %s\n", what.c_str());
    ++g_faults;
}

std::string Hex(unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", code);
    return text;
}

// Codes in a title, as the terminal writes them: the name read from them.
void TitlesReadAlike() {
    const struct {
        const char* bytes;
        const char* utf8;  // nullptr: refused
    } cases[] = {
        {"\xB0\xA1", "\xE5\x95\x8A"},   // U+554A
        {"\x81\x40", "\xE4\xB8\x82"},   // U+4E02, beyond GB 2312
        {"\x80", "\xE2\x82\xAC"},       // the euro sign, a byte of its own
        {"\xA1\xA2", "\xE3\x80\x81"},   // U+3001, the ideographic comma
        {"\xA2\xE3", "\xEE\x9D\xAC"},   // U+E76C: the codes GBK leaves unassigned ...
        {"\xA6\xD9", "\xEE\x9E\x8D"},   // U+E78D
        {"\xFE\x50", "\xEE\xA0\x95"},   // U+E815
        {"\xFE\xA0", "\xEE\xA1\xA4"},   // U+E864, the last
        {"\xAA\xA1", "\xEE\x80\x80"},   // U+E000: ... and the user-defined areas
        {"\xFE\xFE", "\xEE\x93\x85"},   // U+E4C5
        {"\xA1\x40", "\xEE\x93\x86"},   // U+E4C6
        {"\xFF", nullptr},              // no GBK byte
        {"\x81\x20", nullptr},          // a lead byte without its trail
        {"\x81\x7F", nullptr},          // 0x7F is no trail
        {"\x81\x30\x81\x30", nullptr},  // four bytes: GB 18030, not GBK
    };
    for (const auto& c : cases) {
        // "600000 X? 日线" in GBK, a header and a bar.
        const std::string text = std::string("600000 X") + c.bytes +
                                 " \xC8\xD5\xCF\xDF\r\ndate,open,high,low,close,volume\r\n"
                                 "2024-01-02,10,11,9,10.5,100\r\n";
        swingkit::reader::Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        const bool ok = swingkit::reader::ReadChartBytes(
            "t.txt", reinterpret_cast<const unsigned char*>(text.data()), text.size(), {}, chart,
            warnings, error);
        std::string code;
        for (const char* b = c.bytes; *b != '\0'; ++b) code += Hex(static_cast<unsigned char>(*b));
        if (c.utf8 == nullptr && (ok || error != "t.txt:1: the text is neither UTF-8 nor GBK")) {
            Fault(code + ": read, or refused as '" + error + "'");
        }
        if (c.utf8 != nullptr && (!ok || chart.name != std::string("X") + c.utf8)) {
            Fault(code + ": " + (ok ? "the name " + chart.name : error));
        }
    }
}

// Every code of one or two bytes through the build's own decoder: the digest
// of the whole table is the same in every build, and the private-use
// characters are exactly those Cp936PrivateUse gives.
void EveryCodeDecodesAlike() {
    using swingkit::reader::detail::Cp936PrivateUse;
    swingkit::reader::detail::GbkDecoder decoder;
    uint64_t digest = 14695981039346656037ull;  // FNV-1a
    const auto mix = [&digest](const std::string& bytes) {
        for (const char b : bytes) {
            digest = (digest ^ static_cast<unsigned char>(b)) * 1099511628211ull;
        }
    };
    std::size_t read = 0;
    std::string out;
    for (unsigned code = 0x80; code <= 0xFEFE; ++code) {
        const unsigned lead = code <= 0xFF ? code : code >> 8, trail = code & 0xFF;
        if (code > 0xFF && (lead < 0x81 || trail < 0x40 || trail == 0xFF)) continue;
        std::string bytes(1, static_cast<char>(lead));
        if (code > 0xFF) bytes += static_cast<char>(trail);
        std::size_t bad = 0;
        const bool ok = decoder.Decode(bytes, out, bad);
        mix(bytes);
        mix(ok ? out : std::string(1, '\0'));
        read += ok ? 1 : 0;
        const char32_t privateUse = code > 0xFF ? Cp936PrivateUse(static_cast<unsigned char>(lead),
                                                                  static_cast<unsigned char>(trail))
                                                : 0;
        const bool inPrivateUse =
            ok && out.size() == 3 && static_cast<unsigned char>(out[0]) == 0xEE;
        const char32_t got = inPrivateUse ? (static_cast<char32_t>(out[0] & 0x0F) << 12) |
                                                (static_cast<char32_t>(out[1] & 0x3F) << 6) |
                                                static_cast<char32_t>(out[2] & 0x3F)
                                          : 0;
        if (got != privateUse) {
            Fault(Hex(code) + ": private-use character " + Hex(got) + ", expected " +
                  Hex(privateUse));
        }
    }
    // The euro sign, 21,791 codes of GBK and 2,149 of the private-use area.
    if (read != 23941) Fault("codes read: " + std::to_string(read) + ", expected 23941");
    if (digest != 0x5ab0a092c489d456ull) {
        char text[40];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
        Fault(std::string("the digest of every code is ") + text + ", expected 5ab0a092c489d456");
    }
}

}  // namespace

int main() {
    TitlesReadAlike();
    EveryCodeDecodesAlike();
    if (g_faults == 0) std::printf("every GBK code reads as it should\n");
    return g_faults == 0 ? 0 : 1;
}
