#include "sharedlibrary.h"

#include <dlfcn.h>

namespace cmcheck {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        m_handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (m_handle != nullptr)
            return;
    }
}

// The library stays loaded for the process: code it registered (codecs, plug-ins) may still run.
SharedLibrary::~SharedLibrary() = default;

void* SharedLibrary::symbol(const char* name) const
{
    return m_handle != nullptr ? ::dlsym(m_handle, name) : nullptr;
}

} // namespace cmcheck
