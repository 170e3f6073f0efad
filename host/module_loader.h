// Loads a built module the way the terminal does: LoadLibrary and
// GetProcAddress on Windows, dlopen and dlsym elsewhere.
#pragma once

#include <string>

namespace swingkit::host {

using AnyFunc = void (*)();

struct Module {
    void* handle = nullptr;
};

// Opens the module at `path`; on failure returns false and says why in `error`.
bool OpenModule(const std::string& path, Module& module, std::string& error);
void CloseModule(Module& module);

// The export named `name`, or null.
AnyFunc FindExport(const Module& module, const char* name);

// True where exports also have ordinals (Windows).
bool HasOrdinals();
// The export with ordinal `ordinal`, or null; always null without ordinals.
AnyFunc FindExportByOrdinal(const Module& module, unsigned ordinal);

}  // namespace swingkit::host
