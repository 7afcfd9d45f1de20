target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE zel2_hostkit)
# The tests run zel2_host.exe from beside themselves.
add_dependencies(${ZEL2_AREA_TARGET} zel2_host)
set_tests_properties(host PROPERTIES FIXTURES_REQUIRED zel2_media)

# The README's host code, built as zel2_example_decode, decodes a test file as it says.
add_test(NAME readme_example COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/lib/readme-example ${CMAKE_BINARY_DIR})
set_tests_properties(readme_example PROPERTIES TIMEOUT ${ZEL2_TEST_TIMEOUT} LABELS ${ZEL2_ARCH}
                     FIXTURES_REQUIRED zel2_media)

# scripts/run on this build: usage errors, failures and interrupts as a script meets them.
add_test(NAME run_wrapper COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-run ${CMAKE_BINARY_DIR})
set_tests_properties(run_wrapper PROPERTIES TIMEOUT ${ZEL2_TEST_TIMEOUT} LABELS ${ZEL2_ARCH})
