# The tests register a small service of their own with the system's service manager; it is plain C,
# linked statically so that it runs from wherever the tests copy it, and built beside them.
add_executable(zel2_test_service ${CMAKE_CURRENT_LIST_DIR}/testService.c)
target_link_options(zel2_test_service PRIVATE -municode -static)
zel2_target_warnings(zel2_test_service)
add_dependencies(${ZEL2_AREA_TARGET} zel2_test_service)
