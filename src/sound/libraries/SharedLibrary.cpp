// dlopen and dlsym, with their failures raised as errors.
#include "SharedLibrary.h"

#include <dlfcn.h>

namespace quelvara::sound {

namespace {

std::string LoaderError() {
    const char* text = dlerror();
    return text ? text : "unknown reason";
}

}  // namespace

SharedLibrary::SharedLibrary(const char* soname)
    : m_soname(soname), m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!m_handle) throw std::runtime_error("Cannot load " + m_soname + ": " + LoaderError());
}

void* SharedLibrary::Address(const char* name) const {
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address)
        throw std::runtime_error("Cannot find " + std::string(name) + " in " + m_soname + ": " +
                                 LoaderError());
    return address;
}

}  // namespace quelvara::sound
