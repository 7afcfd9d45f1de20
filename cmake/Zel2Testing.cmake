# Test areas: one GoogleTest program an area, which CTest runs under Wine through scripts/lib/wine-run.

set(ZEL2_TEST_TIMEOUT 600 CACHE STRING "Seconds one test area may run before CTest stops it as hung")
set(ZEL2_WINEDLLOVERRIDES "wmvcore=n" CACHE STRING "WINEDLLOVERRIDES for the tests: the stand-in wmvcore.dll beside them, not Wine's")

# The launcher's settings. The checked build also has Wine poison freed heap memory.
if(ZEL2_CHECKED)
    set(zel2_winedebug "-all,warn+heap")
else()
    set(zel2_winedebug "-all")
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/zel2-wine.conf CONTENT [[
# Written by CMake: settings of scripts/lib/wine-run for this build.
zel2_conf_arch='@ZEL2_ARCH@'
zel2_conf_winedebug='@zel2_winedebug@'
zel2_conf_dlloverrides='@ZEL2_WINEDLLOVERRIDES@'
]] @ONLY)
set(ZEL2_WINE_LAUNCHER ${PROJECT_SOURCE_DIR}/scripts/lib/wine-run ${CMAKE_BINARY_DIR})

# zel2_add_test_area(<name> SOURCES <file>... [LIBS <library>...] [TIMEOUT <seconds>])
#
# Makes the program <name>_tests.exe from SOURCES, linked to LIBS and to GoogleTest and GoogleMock with
# GoogleTest's main(), and registers it with CTest as the test <name>, run under Wine with its current
# folder C:\tests\<name> in the build's prefix. A test area that runs longer than TIMEOUT seconds
# (ZEL2_TEST_TIMEOUT by default) is stopped and fails.
function(zel2_add_test_area name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "SOURCES;LIBS")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
        message(FATAL_ERROR "zel2_add_test_area(${name} SOURCES <file>... [LIBS <library>...] [TIMEOUT <s>])")
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT ${ZEL2_TEST_TIMEOUT})
    endif()
    set(exe ${name}_tests)
    add_executable(${exe} ${arg_SOURCES})
    target_link_libraries(${exe} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
    zel2_target_warnings(${exe})
    set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "${ZEL2_WINE_LAUNCHER}")
    add_dependencies(${exe} zel2_runtime)
    add_test(NAME ${name} COMMAND ${exe})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS ${ZEL2_ARCH})
endfunction()
