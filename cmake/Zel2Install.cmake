# What a Windows host needs, laid out by `cmake --install build/x86 --prefix <folder>`:
#   bin/                 zel2_wmf.dll and zel2_host.exe, stripped, with the DLLs they import that
#                        Windows does not have (the C++ run time and the resampler)
#   include/             the headers a host builds against: the base library, the framework's
#                        interfaces and the host kit
#   lib/                 the static libraries behind those headers and what they link
#   lib/cmake/zel2_wmf/  the package configuration: find_package(zel2_wmf) gives the libraries as
#                        imported targets that carry their definitions and system libraries
#   share/doc/zel2_wmf/  the licence notices of the third-party code in bin/ and lib/
# The stand-in runtime is not installed: beside the plug-in it would hide the system's own.
# A host links the same compiler family's run time, since C++ objects cross the DLL boundary.

install(TARGETS zel2_wmf zel2_host RUNTIME DESTINATION bin)
install(FILES ${zel2_runtime_sources} DESTINATION bin)
set(zel2_installed_programs zel2_wmf.dll zel2_host.exe)
foreach(source IN LISTS zel2_runtime_sources)
    get_filename_component(name ${source} NAME)
    list(APPEND zel2_installed_programs ${name})
endforeach()
foreach(program IN LISTS zel2_installed_programs)
    install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded
                                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\"
                                  COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/vora/include/ ${PROJECT_SOURCE_DIR}/zel2_plugins/common/include/
                  ${PROJECT_SOURCE_DIR}/host/include/ ${PROJECT_SOURCE_DIR}/cmake/avresample/
        DESTINATION include FILES_MATCHING PATTERN "*.h")
install(TARGETS vora zel2_common zel2_hostkit ARCHIVE DESTINATION lib)
install(FILES ${ZEL2_DEP_tinyxml}/lib/libtinyxml.a ${ZEL2_DEP_avcodec_qvt}/lib/libavcodec_qvt-57.dll.a
        DESTINATION lib)

# What a host needs to compile and link against the libraries, taken from the build itself: the
# definitions of our code (Zel2Flags) and the system libraries the base library links.
get_directory_property(zel2_package_definitions DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_DEFINITIONS)
get_target_property(zel2_package_system_libraries vora INTERFACE_LINK_LIBRARIES)
list(FILTER zel2_package_system_libraries EXCLUDE REGEX "::")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zel2_wmfConfig.cmake.in ${CMAKE_BINARY_DIR}/zel2_wmfConfig.cmake @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zel2_wmfConfig.cmake DESTINATION lib/cmake/zel2_wmf)

set(zel2_notices share/doc/zel2_wmf)
install(FILES ${ZEL2_DEP_tinyxml}/README.tinyxml DESTINATION ${zel2_notices} RENAME TinyXML.txt)
install(FILES /usr/share/common-licenses/LGPL-2.1 DESTINATION ${zel2_notices} RENAME avcodec_qvt-LGPL-2.1.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION ${zel2_notices}
        RENAME GCC-runtime-libraries.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION ${zel2_notices} RENAME MinGW-w64.txt)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/NOTICES.txt DESTINATION ${zel2_notices} RENAME README.txt)

# The layout checked: installed into the test prefix, it holds no stand-in, every DLL it imports is in
# bin/ or the system's, its zel2_host.exe runs and finds the plug-in, and host/examples/decode.cpp,
# configured and built against it through find_package(zel2_wmf), decodes a test file.
add_test(NAME install COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/lib/install-check ${CMAKE_BINARY_DIR})
set_tests_properties(install PROPERTIES TIMEOUT ${ZEL2_TEST_TIMEOUT} LABELS ${ZEL2_ARCH}
                     FIXTURES_REQUIRED zel2_media)
