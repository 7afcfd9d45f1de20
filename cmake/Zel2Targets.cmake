# Helpers for our own targets.

# Warnings are errors in our code only.
function(zel2_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# zel2_add_library(<name> STATIC|SHARED SOURCES <file>... [PUBLIC_INCLUDE <dir>...] [LIBS <library>...])
#
# A library of our own, warnings as errors. LIBS are linked PUBLIC (a static library passes them on to
# whoever links it). A SHARED library is <name>.dll in the bin folder, without MinGW's "lib" prefix,
# with its import library lib<name>.dll.a in the lib folder.
function(zel2_add_library name kind)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;PUBLIC_INCLUDE;LIBS")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES OR NOT kind MATCHES "^(STATIC|SHARED)$")
        message(FATAL_ERROR "zel2_add_library(${name} STATIC|SHARED SOURCES <file>... "
                            "[PUBLIC_INCLUDE <dir>...] [LIBS <library>...])")
    endif()
    add_library(${name} ${kind} ${arg_SOURCES})
    if(arg_PUBLIC_INCLUDE)
        target_include_directories(${name} PUBLIC ${arg_PUBLIC_INCLUDE})
    endif()
    if(arg_LIBS)
        target_link_libraries(${name} PUBLIC ${arg_LIBS})
    endif()
    target_compile_features(${name} PUBLIC cxx_std_20)
    if(kind STREQUAL "SHARED")
        set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
        add_dependencies(${name} zel2_runtime)
    endif()
    zel2_target_warnings(${name})
endfunction()
