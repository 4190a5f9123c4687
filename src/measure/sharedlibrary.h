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

    // Points function at the library's function of that name; false when it has none.
    template <typename Function> bool bind(Function*& function, const char* name) const
    {
        function = reinterpret_cast<Function*>(symbol(name));
        return function != nullptr;
    }

private:
    void* m_handle = nullptr;
};

} // namespace cmcheck
