# The device tests read the system's device lists themselves, to hold the device manager's answers
# against them; the volume tests name folders by "shellid" URIs, for which COM must be running.
target_sources(${ZEL2_AREA_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../shell/comEnvironment.cpp)
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE setupapi cfgmgr32 shell32 ole32)
