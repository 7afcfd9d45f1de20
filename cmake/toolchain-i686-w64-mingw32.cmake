# 32-bit Windows, the product: MinGW-w64 GCC with POSIX threads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZEL2_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER ${ZEL2_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEL2_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEL2_TRIPLE}-windres)

# SSE2 arithmetic so that doubles agree with x64, and a realigned stack so that SSE code
# survives callers that keep only 4-byte alignment.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")

set(CMAKE_FIND_ROOT_PATH /usr/${ZEL2_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
