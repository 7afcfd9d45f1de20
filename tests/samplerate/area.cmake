target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE zel2_common)
