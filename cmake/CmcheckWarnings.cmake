# One INTERFACE target that carries the warning set; every cmcheck target links it.
add_library(cmcheck_warnings INTERFACE)
target_compile_options(cmcheck_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor>
    $<$<CXX_COMPILER_ID:MSVC>:/W4 /utf-8>)
if(CMCHECK_WERROR)
    target_compile_options(cmcheck_warnings INTERFACE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>
        $<$<CXX_COMPILER_ID:MSVC>:/WX>)
endif()
target_compile_definitions(cmcheck_warnings INTERFACE QT_NO_CAST_TO_ASCII QT_NO_FOREACH)
