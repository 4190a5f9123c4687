# The Windows build (preset "windows", scripts/build-windows.sh): every program and test in one
# folder, bin/, beside the DLLs that cmcheck loads at run time and the MinGW runtime they need,
# so that a program of the build tree finds them as an installed copy does (the program's own
# folder: the loader never searches the current folder or PATH for them).
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Unicode Win32 calls; nothing of windows.h that clashes with std::min and std::max.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

if(NOT CMCHECK_WINDOWS_PREFIX)
    message(FATAL_ERROR "Set CMCHECK_WINDOWS_PREFIX to the cross-built libraries (scripts/build-windows.sh)")
endif()

# The compiler's runtime DLLs live beside its libgcc.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(mingw_runtime_dir ${libgcc} DIRECTORY)
find_file(CMCHECK_WINPTHREAD_DLL libwinpthread-1.dll
    PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMCHECK_MINGW_RUNTIME
    ${mingw_runtime_dir}/libstdc++-6.dll ${mingw_runtime_dir}/libgcc_s_seh-1.dll ${CMCHECK_WINPTHREAD_DLL})
file(GLOB CMCHECK_LOADED_DLLS ${CMCHECK_WINDOWS_PREFIX}/bin/libheif*.dll ${CMCHECK_WINDOWS_PREFIX}/bin/*xlsxwriter*.dll)

set(runtime_copies ${CMCHECK_MINGW_RUNTIME} ${CMCHECK_LOADED_DLLS})
list(TRANSFORM runtime_copies REPLACE "^.*/" "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/")
add_custom_command(OUTPUT ${runtime_copies}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMCHECK_MINGW_RUNTIME} ${CMCHECK_LOADED_DLLS}
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    DEPENDS ${CMCHECK_MINGW_RUNTIME} ${CMCHECK_LOADED_DLLS})
add_custom_target(cmcheck_windows_runtime ALL DEPENDS ${runtime_copies})

# Qt's own texts in Chinese (the buttons of its dialogs): the catalogue is the same file on every
# platform, so Debian's (qt6-translations-l10n) goes into translations/ beside the programs.
find_file(CMCHECK_QTBASE_CATALOGUE qtbase_zh_CN.qm
    PATHS /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(catalogue_copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations/qtbase_zh_CN.qm)
add_custom_command(OUTPUT ${catalogue_copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMCHECK_QTBASE_CATALOGUE} ${catalogue_copy}
    DEPENDS ${CMCHECK_QTBASE_CATALOGUE})
add_custom_target(cmcheck_windows_translations ALL DEPENDS ${catalogue_copy})
