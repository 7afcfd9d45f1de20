# Writing end to end: the built plug-in over the stand-in runtime. The program drives it through the
# host kit; check-files runs zel2_host.exe and lets Debian's ffprobe and ffmpeg judge the files.
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE zel2_hostkit)
add_dependencies(${ZEL2_AREA_TARGET} zel2_host zel2_wmf zel2_standin)

add_test(NAME writing_files COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-files ${CMAKE_BINARY_DIR})
set_tests_properties(writing_files PROPERTIES TIMEOUT ${ZEL2_TEST_TIMEOUT} LABELS ${ZEL2_ARCH})
