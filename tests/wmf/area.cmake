target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE zel2_wmf_core)
set_tests_properties(wmf PROPERTIES FIXTURES_REQUIRED zel2_media)
target_include_directories(${ZEL2_AREA_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/standin/include)
