// Reads a file's version resource as Windows reads it (GetFileVersionInfoW and
// VerQueryValueW) and checks it: the fixed file and product versions and the
// FileVersion and ProductVersion strings are VERSION, the description says
// BITNESS, the product is swingkit and the original file name is the file's.
//   version_info_check FILE VERSION BITNESS
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts in two calls, the first only to learn the length. Passing -1 makes the count include
// the terminator, so "abc" gives n = 4 and the result is cut back to 3 characters. CP_ACP fits
// because the arguments of a plain main arrive in the ANSI code page.
std::wstring Wide(const char* text) {
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    wide.resize(static_cast<std::size_t>(n - 1));
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    return std::string(wide.begin(), wide.end());  // the values are ASCII
}

}  // namespace

// Exits with 0 when every check holds, 1 when the resource is missing or a check fails, and 2 on
// wrong usage.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: version_info_check FILE VERSION BITNESS\n");
        return 2;
    }
    const std::wstring file = Wide(argv[1]);
    const std::string version = argv[2], bitness = argv[3];
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    // Owns the whole resource. The pointers that VerQueryValueW hands out below point into this
    // block, so it must outlive them and must not be resized.
    std::vector<unsigned char> block(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
        std::fprintf(stderr, "%s: no version information (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        std::fprintf(stderr, "%s: no fixed file information\n", argv[1]);
        return 1;
    }
    const auto dotted = [](DWORD ms, DWORD ls) {
        return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." +
               std::to_string(HIWORD(ls)) + "." + std::to_string(LOWORD(ls));
    };
    // Looks only in the string table keyed 040904B0 (language and code page), so strings stored
    // under another key count as absent. An absent string comes back empty and then fails its
    // comparison, with no separate error path.
    const auto value = [&](const wchar_t* name) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        wchar_t* text = nullptr;
        UINT chars = 0;
        if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &chars) ||
            chars == 0) {
            return std::string();
        }
        return Narrow(std::wstring(text));
    };
    // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
    // whole argument.
    std::string name = argv[1];
    name = name.substr(name.find_last_of("/\\") + 1);
    const std::string description = value(L"FileDescription");
    const struct {
        const char* what;
        std::string got, want;
    } checks[] = {
        {"fixed file version", dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS),
         version + ".0"},
        {"fixed product version", dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
         version + ".0"},
        {"FileVersion", value(L"FileVersion"), version},
        {"ProductVersion", value(L"ProductVersion"), version},
        {"ProductName", value(L"ProductName"), "swingkit"},
        {"OriginalFilename", value(L"OriginalFilename"), name},
    };
    // Faults are counted rather than ending the run, so one run reports every mismatch.
    int faults = 0;
    for (const auto& c : checks) {
        if (c.got != c.want) {
            std::fprintf(stderr, "%s: %s is '%s', not '%s'\n", argv[1], c.what, c.got.c_str(),
                         c.want.c_str());
            ++faults;
        }
    }
    // A substring search, since the description holds other text around BITNESS.
    if (description.find(bitness) == std::string::npos) {
        std::fprintf(stderr, "%s: FileDescription '%s' does not say %s\n", argv[1],
                     description.c_str(), bitness.c_str());
        ++faults;
    }
    if (faults == 0) {
        std::printf("%s: %s, '%s', %s\n", argv[1], version.c_str(), description.c_str(),
                    value(L"LegalCopyright").c_str());
    }
    return faults == 0 ? 0 : 1;
}
