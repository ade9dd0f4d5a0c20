// Finding and loading the modules.
#include "console/modules.hpp"

#include <dlfcn.h>

#include <filesystem>

namespace console {

void* module_entry(const char* file, const char* name, std::string& why) {
    namespace fs = std::filesystem;
    // RTLD_NOLOAD yields a handle only if the module is already in the process; it never loads
    // one.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        // Set before the search, so `why` can hold text even on success; callers must test the
        // returned pointer.
        why = std::string("the module ") + file + " is not installed";
        std::error_code ec;
        const fs::path folder = fs::read_symlink("/proc/self/exe", ec).parent_path();
        for (const fs::path& module : {folder / file, folder / KORVA_MODULE_DIR / file}) {
            // Without the program's own path, `folder` is empty and the candidates could resolve
            // against the working directory, so both are skipped.
            if (ec || !fs::exists(module, ec)) continue;
            handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle != nullptr) break;
            why = ::dlerror();  // a library it needs missing, as often as not
        }
    }
    if (handle == nullptr) return nullptr;
    void* entry = ::dlsym(handle, name);
    if (entry == nullptr) why = ::dlerror();
    return entry;
}

}  // namespace console
