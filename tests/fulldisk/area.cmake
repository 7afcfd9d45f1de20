# The tests fill a small disk of their own, drive F:, which only its own launcher can lend to the
# prefix (scripts/lib/wine-run-full-disk). That launcher runs a Wine server of its own, so the area
# runs alone.
set_target_properties(${ZEL2_AREA_TARGET} PROPERTIES CROSSCOMPILING_EMULATOR
                      "${PROJECT_SOURCE_DIR}/scripts/lib/wine-run-full-disk;${CMAKE_BINARY_DIR}")
set_tests_properties(fulldisk PROPERTIES RUN_SERIAL TRUE)
