# The shell's namespace on real folders and registrations: the class registrations of the file-type
# tests serve here too.
target_sources(${ZEL2_AREA_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../filetypes/iconFixtures.cpp)
target_link_libraries(${ZEL2_AREA_TARGET} PRIVATE shell32 ole32)
# Registers made-up file types, as the file-type tests do, which read the whole list: they take turns.
set_tests_properties(shell PROPERTIES RESOURCE_LOCK zel2_classes_root)
