# The shell item operations reach the shell's folders, links and allocator themselves.
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE shell32 shlwapi ole32 uuid)
