# The stand-in runtime's tests: they call wmvcore.dll through its import library, and its test
# controls through zel2_standin/control.h, which looks them up at run time.
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE dep::wmvcore)
target_include_directories(${ZEL2_AREA_TARGET} PRIVATE $<TARGET_PROPERTY:zel2_standin,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(${ZEL2_AREA_TARGET} zel2_standin)
set_tests_properties(standin PROPERTIES FIXTURES_REQUIRED zel2_media)
