#pragma once

#include <initializer_list>

namespace cmcheck {

// A library loaded at run time, when a file first needs it, so that start-up does not pay for
// libraries (and the codecs they pull in) that most scans never use. One variant per platform.
class SharedLibrary {
public:
    // Loads the first of names that can be loaded; isLoaded() is false when none can.
    explicit SharedLibrary(std::initializer_list<const char*> names);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    [[nodiscard]] bool isLoaded() const { return m_handle != nullptr; }
    // The address of a function the library exports, or nullptr.
    [[nodiscard]] void* symbol(const char* name) const;

private:
    void* m_handle = nullptr;
};

} // namespace cmcheck
