/*
 * Loads a module through the platform's loader and turns its exports into functions that can be
 * called. Module owns the loader's handle, with one implementation for Windows and one for systems
 * with dlopen. ReadFormulaFuncs needs an opened Module: it finds the registration function, calls
 * it and copies the packed table into an array by list row. ModuleOfFile works on the file name
 * alone and needs nothing loaded.
 */
#include "host/module_loader.h"

#include <cstdint>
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
    // GetProcAddress returns a function pointer and dlsym a data pointer; copying the bytes serves
    // both, provided the sizes agree.
    static_assert(sizeof(From) == sizeof(AnyFunc), "code and data pointers differ in size");
    AnyFunc func;
    std::memcpy(&func, &symbol, sizeof func);
    return func;
}

}  // namespace

#if defined(_WIN32)

bool Module::Open(const std::string& path, std::string& error) {
    // An earlier module is released first, so after a failed Open the object holds no module.
    Close();
    HMODULE handle = LoadLibraryA(path.c_str());
    if (handle == nullptr) {
        error =
            "LoadLibrary failed for " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    handle_ = handle;
    return true;
}

// Functions obtained from the module must not be called after this. Clearing the handle makes a
// repeated call, such as the destructor's, do nothing.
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
    // RTLD_NOW resolves the module's functions at once, so an unresolved one fails here and not at
    // a later call. RTLD_LOCAL keeps its symbols out of the lookup for modules loaded later.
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

bool ReadFormulaFuncs(const Module& module, FormulaFuncs& table, std::string& error) {
    using RegisterFunc = int32_t(SWINGKIT_CDECL*)(const void** table);
    const AnyFunc symbol = module.FindExport("RegisterTdxFunc");
    RegisterFunc registerTdxFunc = nullptr;
    std::memcpy(&registerTdxFunc, &symbol, sizeof registerTdxFunc);
    const void* rows = nullptr;
    // The tests run left to right, so a missing export is never called. `rows` starts as null
    // because registration fills only a null variable.
    if (registerTdxFunc == nullptr || registerTdxFunc(&rows) != 1 || rows == nullptr) {
        error = "RegisterTdxFunc is missing or gave no table";
        return false;
    }
    // Rows of 2 + pointer size bytes: the number, then the function address,
    // ended by a row numbered 0; at most one row per formula of the list.
    for (FormulaFunc& f : table) f = nullptr;
    // The list counts its own end row, so a table holding every formula still has its closing row
    // within this bound, and nothing beyond it is read.
    for (std::size_t k = 0; k < std::size(table); ++k) {
        const unsigned char* row =
            static_cast<const unsigned char*>(rows) + k * (2 + sizeof(void*));
        int16_t number = 0;
        // Rows are packed, so numbers and addresses can be misaligned and are copied bytewise.
        std::memcpy(&number, row, sizeof number);
        if (number == 0) return true;
        const FormulaInfo* info = FindFormula(number);
        if (info == nullptr) {
            error = "the table holds formula " + std::to_string(number) + ", which the list lacks";
            return false;
        }
        // The entry is chosen by the formula's place in the list, not by `k`, so a table that
        // leaves formulas out still fills the right entries.
        std::memcpy(&table[info - kFormulaList], row + 2, sizeof(FormulaFunc));
    }
    error = "the table has no end row";
    return false;
}

const ModuleInfo* ModuleOfFile(const std::string& path) {
    // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole path is
    // the name.
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    // Cuts at the first dot, so "libswingkit-plus.so.1" also becomes "libswingkit-plus" before the
    // prefix is removed.
    name = name.substr(0, name.find('.'));
    if (name.rfind("lib", 0) == 0) name = name.substr(3);
    for (const ModuleInfo& m : kModules) {
        if (name == m.name) return &m;
    }
    return nullptr;
}

}  // namespace swingkit::host
