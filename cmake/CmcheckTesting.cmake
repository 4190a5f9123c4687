# cmcheck_add_test(NAME tst_x SOURCES ... LIBS ... LABEL subsystem [WEBENGINE])
# One GoogleTest executable per unit; every case is registered with CTest by name.
function(cmcheck_add_test)
    cmake_parse_arguments(ARG "WEBENGINE" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/sanitizeroptions.cpp)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main cmcheck_warnings)
    set(env "QT_QPA_PLATFORM=offscreen")
    if(ARG_WEBENGINE)
        list(APPEND env "QTWEBENGINE_DISABLE_SANDBOX=1")
    endif()
    gtest_discover_tests(${ARG_NAME}
        PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "${env}"
        DISCOVERY_TIMEOUT 60)
endfunction()
