# The plug-in as a guest in its host's process: the built DLL over the stand-in runtime, loaded and
# unloaded through the host kit, on several threads, with failing runtime calls and damaged input.
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE zel2_hostkit zel2_common)
target_include_directories(${ZEL2_AREA_TARGET} PRIVATE $<TARGET_PROPERTY:zel2_standin,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(${ZEL2_AREA_TARGET} zel2_wmf zel2_standin)
set_tests_properties(guest PROPERTIES FIXTURES_REQUIRED zel2_media)
