# The shell's own item-ID lists, and a version resource of the program's own for the file
# information to read.
enable_language(RC)
target_sources(${ZEL2_AREA_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/version.rc)
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE shell32 ole32)
