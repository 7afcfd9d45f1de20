# The arithmetic of scripts/bench's rows, which lives with the benchmarks (built only by the bench
# preset); the rest of bench/ needs the benchmark library and is not compiled here.
target_sources(${ZEL2_AREA_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/bench/ratios.cpp)
target_include_directories(${ZEL2_AREA_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
