# Compiler settings for our own code. Dependencies are built apart (scripts/deps) with their own.

add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601)

# The checked build traps undefined behaviour (no run-time library needed) and checks the
# preconditions of the standard library's containers and algorithms.
option(ZEL2_CHECKED "Trap undefined behaviour and turn on libstdc++ assertions" OFF)
if(ZEL2_CHECKED)
    add_compile_options(-fsanitize=undefined -fsanitize-undefined-trap-on-error)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
