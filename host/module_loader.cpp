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

bool Module::Open(const std::string& path, std::string& error) {
    Close();
    HMODULE handle = LoadLibraryA(path.c_str());
    if (handle == nullptr) {
        error = "LoadLibrary failed for " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    handle_ = handle;
    return true;
}

void Module::Close() {
    if (handle_ != nullptr) {
        FreeLibrary(static_cast<HMODULE>(handle_));
        handle_ = nullptr;
    }
}

AnyFunc Module::FindExport(const char* name) const {
    return ToAnyFunc(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

AnyFunc Module::FindExportByOrdinal(unsigned ordinal) const {
    return ToAnyFunc(GetProcAddress(static_cast<HMODULE>(handle_),
                                    MAKEINTRESOURCEA(static_cast<WORD>(ordinal))));
}

bool HasOrdinals() { return true; }

#else

bool Module::Open(const std::string& path, std::string& error) {
    Close();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = "dlopen failed for " + path + ": " + (why != nullptr ? why : "unknown error");
        return false;
    }
    handle_ = handle;
    return true;
}

void Module::Close() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

AnyFunc Module::FindExport(const char* name) const { return ToAnyFunc(dlsym(handle_, name)); }

AnyFunc Module::FindExportByOrdinal(unsigned) const { return nullptr; }

bool HasOrdinals() { return false; }

#endif

}  // namespace swingkit::host
