# The device tests read the system's device lists themselves, to hold the device manager's answers
# against them.
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE setupapi cfgmgr32)
