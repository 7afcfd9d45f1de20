# The shell's own item-ID lists.
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE shell32 ole32)
