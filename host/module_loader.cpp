#include "host/module_loader.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace swingkit::host {
namespace {

template <typename From>
AnyFunc ToAnyFunc(From symbol) {
    static_assert(sizeof(From) == sizeof(AnyFunc), "code and data pointers differ in size");
    AnyFunc func;
    std::memcpy(&func, &symbol, sizeof func);
    return func;
}

}  // namespace

#if defined(_WIN32)

bool OpenModule(const std::string& path, Module& module, std::string& error) {
    HMODULE handle = LoadLibraryA(path.c_str());
    if (handle == nullptr) {
        error = "LoadLibrary failed for " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    module.handle = handle;
    return true;
}

void CloseModule(Module& module) {
    if (module.handle != nullptr) {
        FreeLibrary(static_cast<HMODULE>(module.handle));
        module.handle = nullptr;
    }
}

AnyFunc FindExport(const Module& module, const char* name) {
    return ToAnyFunc(GetProcAddress(static_cast<HMODULE>(module.handle), name));
}

bool HasOrdinals() { return true; }

AnyFunc FindExportByOrdinal(const Module& module, unsigned ordinal) {
    return ToAnyFunc(GetProcAddress(static_cast<HMODULE>(module.handle),
                                    MAKEINTRESOURCEA(static_cast<WORD>(ordinal))));
}

#else

bool OpenModule(const std::string& path, Module& module, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = "dlopen failed for " + path + ": " + (why != nullptr ? why : "unknown error");
        return false;
    }
    module.handle = handle;
    return true;
}

void CloseModule(Module& module) {
    if (module.handle != nullptr) {
        dlclose(module.handle);
        module.handle = nullptr;
    }
}

AnyFunc FindExport(const Module& module, const char* name) {
    return ToAnyFunc(dlsym(module.handle, name));
}

bool HasOrdinals() { return false; }

AnyFunc FindExportByOrdinal(const Module&, unsigned) { return nullptr; }

#endif

}  // namespace swingkit::host
