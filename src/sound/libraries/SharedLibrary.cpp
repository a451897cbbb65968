// dlopen and dlsym, with their failures raised as errors.
#include "SharedLibrary.h"

#include <dlfcn.h>

namespace {

std::string LoaderError() {
    const char* text = dlerror();
    return text ? text : "unknown reason";
}

}  // namespace

// RTLD_NOW makes an unresolved function fail here, not at a later call.
SharedLibrary::SharedLibrary(const char* soname)
    : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) throw std::runtime_error("Cannot load " + soname_ + ": " + LoaderError());
}

void* SharedLibrary::Address(const char* name) const {
    // Drops any older error, so the one reported below belongs to this lookup.
    dlerror();
    void* address = dlsym(handle_, name);
    // A symbol that resolves to null counts as missing too, with "unknown reason".
    if (!address)
        throw std::runtime_error("Cannot find " + std::string(name) + " in " + soname_ + ": " +
                                 LoaderError());
    return address;
}
