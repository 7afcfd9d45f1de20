# End to end: the built plug-in DLL over the stand-in runtime, through the host kit and through
# zel2_host.exe itself, so all three are built first.
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE zel2_hostkit)
# The stand-in's test controls, which the tests look up at run time: no link to the DLL.
target_include_directories(${ZEL2_AREA_TARGET} PRIVATE $<TARGET_PROPERTY:zel2_standin,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(${ZEL2_AREA_TARGET} zel2_host zel2_wmf zel2_standin)
set_tests_properties(plugin PROPERTIES FIXTURES_REQUIRED zel2_media)
