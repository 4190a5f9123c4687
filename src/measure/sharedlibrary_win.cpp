#include "sharedlibrary.h"

#include <string>

#include <windows.h>

namespace cmcheck {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names)
{
    // Only the program's own folder and the system's are searched, never the current folder or
    // PATH: a DLL planted beside a customer's pictures must never load. What the library itself
    // needs is looked for the same way, so it ships beside the program.
    constexpr DWORD SEARCH = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    for (const char* name : names) {
        const int length = ::MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), length);
        m_handle = ::LoadLibraryExW(wide.c_str(), nullptr, SEARCH);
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
