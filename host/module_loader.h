// Loads a built module the way the terminal does: LoadLibrary and
// GetProcAddress on Windows, dlopen and dlsym elsewhere.
#pragma once

#include <string>

namespace swingkit::host {

using AnyFunc = void (*)();

// A loaded module, unloaded when the object goes away.
class Module {
public:
    Module() = default;
    ~Module() { Close(); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Opens the module at `path`; on failure returns false and says why in `error`.
    bool Open(const std::string& path, std::string& error);
    void Close();

    // The export named `name`, or null.
    AnyFunc FindExport(const char* name) const;
    // The export with ordinal `ordinal`, or null; always null without ordinals.
    AnyFunc FindExportByOrdinal(unsigned ordinal) const;

private:
    void* handle_ = nullptr;
};

// True where exports also have ordinals (Windows).
bool HasOrdinals();

}  // namespace swingkit::host
