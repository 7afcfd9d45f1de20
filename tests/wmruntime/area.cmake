# Reading through Wine's own Windows Media runtime, which decodes through GStreamer: the built plug-in
# and zel2_host.exe with no override for wmvcore (ZEL2_WM_RUNTIME=wine tells the launcher), judged
# against ffmpeg's decodes of the files that make-media makes. Every other area keeps the stand-in.
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE zel2_hostkit shlwapi)

# The program runs from a folder of its own, with the plug-in, the host and the DLLs they need but
# without the stand-in wmvcore.dll of the bin folder, which Wine would load first from beside them.
set(zel2_wmruntime_bin ${CMAKE_BINARY_DIR}/wmruntime-bin)
set_target_properties(${ZEL2_AREA_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${zel2_wmruntime_bin})
add_custom_target(zel2_wmruntime_layout
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zel2_wmruntime_bin}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${zel2_runtime_sources} $<TARGET_FILE:zel2_wmf>
            $<TARGET_FILE:zel2_host> ${zel2_wmruntime_bin}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zel2_wmruntime_bin}/wmvcore.dll
    VERBATIM)
add_dependencies(zel2_wmruntime_layout zel2_wmf zel2_host)
add_dependencies(${ZEL2_AREA_TARGET} zel2_wmruntime_layout)

add_test(NAME wmruntime_media COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make-media ${CMAKE_BINARY_DIR})
set_tests_properties(wmruntime_media PROPERTIES FIXTURES_SETUP zel2_wmruntime_media LABELS ${ZEL2_ARCH}
                     TIMEOUT ${ZEL2_TEST_TIMEOUT})
set_tests_properties(wmruntime PROPERTIES FIXTURES_REQUIRED zel2_wmruntime_media ENVIRONMENT ZEL2_WM_RUNTIME=wine)
