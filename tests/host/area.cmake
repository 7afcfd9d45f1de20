target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE zel2_hostkit)
# The tests run zel2_host.exe from beside themselves.
add_dependencies(${ZEL2_AREA_TARGET} zel2_host)
set_tests_properties(host PROPERTIES FIXTURES_REQUIRED zel2_media)
