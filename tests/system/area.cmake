# The shell item operations reach the shell's folders, links and allocator themselves; the file and
# folder tests make their files in a scratch folder of the shell-item tests' kind.
target_sources(${ZEL2_AREA_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../shellitems/scratchFolder.cpp)
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE shell32 shlwapi ole32 uuid)
