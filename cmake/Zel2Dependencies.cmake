# Third-party libraries. scripts/deps builds them on demand into the per-user cache and prints where;
# this file turns them into imported targets:
#   GTest::gtest GTest::gtest_main GTest::gmock GTest::gmock_main   GoogleTest
#   dep::tinyxml                                                    TinyXML 2.6.2 (STL flavour), static
#   dep::avcodec_qvt                                                avcodec_qvt-57.dll, <avresample.h>
#   dep::ffmpeg (avformat, avcodec, swresample, swscale, avutil)    FFmpeg 5.1, static; ZEL2_WITH_FFMPEG only
#   dep::wmvcore                                                    import library of wmvcore.dll
#   benchmark::benchmark dep::libyuv dep::nlohmann                  for the benchmarks; ZEL2_WITH_BENCH only
# and copies the DLLs that programs need at run time into the bin folder (target zel2_runtime).

option(ZEL2_WITH_FFMPEG "Build FFmpeg 5.1 and offer it as dep::ffmpeg (the stand-in runtime needs it)" ON)
option(ZEL2_WITH_BENCH "Build the benchmarks and the yardsticks they are timed against (scripts/bench)" OFF)

# Sets ZEL2_DEP_<name> to the folder of each named dependency, building what is missing.
function(zel2_fetch_dependencies)
    execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/deps ${ZEL2_ARCH} ${ARGN}
                    OUTPUT_VARIABLE out RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Dependencies for ${ZEL2_ARCH} could not be built: see the error line above")
    endif()
    string(REPLACE "\n" ";" lines "${out}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([a-z_]+)=(.+)$")
            set(ZEL2_DEP_${CMAKE_MATCH_1} ${CMAKE_MATCH_2} PARENT_SCOPE)
            # A result that disappears from the cache makes the next build configure (and fetch) again.
            set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
                         CMAKE_CONFIGURE_DEPENDS ${CMAKE_MATCH_2}/.zel2-stamp)
        endif()
    endforeach()
endfunction()

set(zel2_deps gtest tinyxml avcodec_qvt)
if(ZEL2_WITH_FFMPEG)
    list(APPEND zel2_deps ffmpeg)
endif()
if(ZEL2_WITH_BENCH)
    list(APPEND zel2_deps benchmark libyuv nlohmann)
endif()
zel2_fetch_dependencies(${zel2_deps})

find_package(GTest CONFIG REQUIRED PATHS ${ZEL2_DEP_gtest} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

add_library(dep::tinyxml STATIC IMPORTED GLOBAL)
set_target_properties(dep::tinyxml PROPERTIES
    IMPORTED_LOCATION ${ZEL2_DEP_tinyxml}/lib/libtinyxml.a
    INTERFACE_INCLUDE_DIRECTORIES ${ZEL2_DEP_tinyxml}/include
    INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)

add_library(dep::avcodec_qvt SHARED IMPORTED GLOBAL)
set_target_properties(dep::avcodec_qvt PROPERTIES
    IMPORTED_LOCATION ${ZEL2_DEP_avcodec_qvt}/bin/avcodec_qvt-57.dll
    IMPORTED_IMPLIB ${ZEL2_DEP_avcodec_qvt}/lib/libavcodec_qvt-57.dll.a
    INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/cmake/avresample)

if(ZEL2_WITH_FFMPEG)
    add_library(dep::ffmpeg INTERFACE IMPORTED GLOBAL)
    set(system_libs)
    foreach(lib avformat avcodec swresample swscale avutil)
        add_library(dep::${lib} STATIC IMPORTED GLOBAL)
        set_target_properties(dep::${lib} PROPERTIES
            IMPORTED_LOCATION ${ZEL2_DEP_ffmpeg}/lib/lib${lib}.a
            INTERFACE_INCLUDE_DIRECTORIES ${ZEL2_DEP_ffmpeg}/include)
        target_link_libraries(dep::ffmpeg INTERFACE dep::${lib})
        # The libraries a static FFmpeg needs, as its pkg-config file names them.
        file(STRINGS ${ZEL2_DEP_ffmpeg}/lib/pkgconfig/lib${lib}.pc libs REGEX "^Libs(.private)?:")
        string(REGEX REPLACE "Libs(\\.private)?:" "" libs "${libs}")
        string(REGEX MATCHALL "-l[^ ;]+" flags "${libs}")
        foreach(flag IN LISTS flags)
            string(SUBSTRING ${flag} 2 -1 name)
            if(NOT name MATCHES "^(avformat|avcodec|swresample|swscale|avutil)$")
                list(APPEND system_libs ${name})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES system_libs)
    target_link_libraries(dep::ffmpeg INTERFACE ${system_libs})
endif()

if(ZEL2_WITH_BENCH)
    find_package(benchmark CONFIG REQUIRED PATHS ${ZEL2_DEP_benchmark} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    add_library(dep::libyuv STATIC IMPORTED GLOBAL)
    set_target_properties(dep::libyuv PROPERTIES
        IMPORTED_LOCATION ${ZEL2_DEP_libyuv}/lib/libyuv.a
        INTERFACE_INCLUDE_DIRECTORIES ${ZEL2_DEP_libyuv}/include)
    add_library(dep::nlohmann INTERFACE IMPORTED GLOBAL)
    set_target_properties(dep::nlohmann PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZEL2_DEP_nlohmann}/include)
endif()

# The Windows Media runtime. The compiler brings no import library for it, so one is made from the four
# functions the plug-in calls; on x86 they are __stdcall, decorated in the library and plain in the DLL.
set(zel2_wmvcore_functions WMCreateEditor@4 WMCreateProfileManager@4 WMCreateSyncReader@12 WMCreateWriter@8)
set(zel2_wmvcore_def "LIBRARY wmvcore.dll\nEXPORTS\n")
foreach(function IN LISTS zel2_wmvcore_functions)
    if(NOT ZEL2_ARCH STREQUAL "x86")
        string(REGEX REPLACE "@[0-9]+$" "" function ${function})
    endif()
    string(APPEND zel2_wmvcore_def "    ${function}\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wmvcore/wmvcore.def CONTENT "${zel2_wmvcore_def}")
set(zel2_wmvcore_lib ${CMAKE_BINARY_DIR}/wmvcore/libwmvcore.a)
find_program(zel2_dlltool ${ZEL2_TRIPLE}-dlltool REQUIRED)
set(zel2_dlltool_flags)
if(ZEL2_ARCH STREQUAL "x86")
    set(zel2_dlltool_flags --kill-at)
endif()
add_custom_command(OUTPUT ${zel2_wmvcore_lib}
                   COMMAND ${zel2_dlltool} ${zel2_dlltool_flags} -d ${CMAKE_BINARY_DIR}/wmvcore/wmvcore.def
                           -l ${zel2_wmvcore_lib}
                   DEPENDS ${CMAKE_BINARY_DIR}/wmvcore/wmvcore.def VERBATIM)
add_custom_target(zel2_wmvcore_implib DEPENDS ${zel2_wmvcore_lib})
add_library(zel2_wmvcore INTERFACE)
target_link_libraries(zel2_wmvcore INTERFACE ${zel2_wmvcore_lib})
add_dependencies(zel2_wmvcore zel2_wmvcore_implib)
add_library(dep::wmvcore ALIAS zel2_wmvcore)

# The C++ run time is linked dynamically (exceptions then cross DLL boundaries on x86 too), so its DLLs
# go beside the programs, with the resampler's.
if(ZEL2_ARCH STREQUAL "x86")
    set(zel2_runtime_names libstdc++-6.dll libwinpthread-1.dll libgcc_s_dw2-1.dll)
else()
    set(zel2_runtime_names libstdc++-6.dll libwinpthread-1.dll libgcc_s_seh-1.dll)
endif()
set(zel2_runtime_sources ${ZEL2_DEP_avcodec_qvt}/bin/avcodec_qvt-57.dll)
foreach(name IN LISTS zel2_runtime_names)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${name}")
    endif()
    file(REAL_PATH ${path} path)
    list(APPEND zel2_runtime_sources ${path})
endforeach()
set(zel2_runtime_copies)
foreach(source IN LISTS zel2_runtime_sources)
    get_filename_component(name ${source} NAME)
    set(copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
    add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                       DEPENDS ${source} VERBATIM)
    list(APPEND zel2_runtime_copies ${copy})
endforeach()
add_custom_target(zel2_runtime ALL DEPENDS ${zel2_runtime_copies})
