// Loads a built module the way the terminal does: LoadLibrary and
// GetProcAddress on Windows, dlopen and dlsym elsewhere.
#pragma once

#include <iterator>
#include <string>

#include "plugin/formula_abi.h"
#include "plugin/formula_list.h"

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

// The module of kModules that the file at `path` holds, by its name:
// "libswingkit-plus.so" and "swingkit-plus.dll" hold swingkit-plus. Null for
// any other name.
const ModuleInfo* ModuleOfFile(const std::string& path);

// The function of each row of the formula list, as the module's table gives
// it; null for the formulas the module does not hold.
using FormulaFuncs = FormulaFunc[std::size(kFormulaList)];

// Registers with `module` as the terminal does and copies the function of
// each row of its table to the entry of `table` for the formula of that
// number; on failure (no table, a number the list lacks) returns false and
// says why.
bool ReadFormulaFuncs(const Module& module, FormulaFuncs& table, std::string& error);

}  // namespace swingkit::host
