#include "sharedlibrary.h"

#include <windows.h>

namespace cmcheck {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        m_handle = ::LoadLibraryA(name);
        if (m_handle != nullptr)
            return;
    }
}

// The library stays loaded for the process: code it registered (codecs, plug-ins) may still run.
SharedLibrary::~SharedLibrary() = default;

void* SharedLibrary::symbol(const char* name) const
{
    return m_handle != nullptr
        ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_handle), name))
        : nullptr;
}

} // namespace cmcheck
