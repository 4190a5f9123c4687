# cmcheck_add_test(NAME tst_x SOURCES ... LIBS ... LABEL subsystem [WEBENGINE])
# One GoogleTest executable per unit; every case is registered with CTest by name, except in
# the WEBENGINE smoke test, which runs as one.
# Listing a program's tests is quick; a cross build lists them through an emulator (Wine), which
# may first have to start.
if(CMAKE_CROSSCOMPILING)
    set(CMCHECK_DISCOVERY_TIMEOUT 300)
else()
    set(CMCHECK_DISCOVERY_TIMEOUT 60)
endif()

function(cmcheck_add_test)
    cmake_parse_arguments(ARG "WEBENGINE" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/sanitizeroptions.cpp)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main cmcheck_warnings)
    if(ARG_WEBENGINE)
        # gtest_discover_tests flattens list-valued properties (two variables, two labels),
        # so the web view's test, a single smoke test, is registered whole.
        add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
        set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABEL}"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
        return()
    endif()
    # NO_PRETTY_VALUES: a parameterised case is listed by the name its table gives it (see
    # tests/support/casename.h), never with GoogleTest's print of the parameter, which for a
    # struct is a dump of its bytes and heap addresses and differs from run to run.
    gtest_discover_tests(${ARG_NAME}
        PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT ${CMCHECK_DISCOVERY_TIMEOUT} NO_PRETTY_VALUES)
endfunction()
