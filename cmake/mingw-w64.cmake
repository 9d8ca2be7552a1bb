# Cross-compiling for 64-bit Windows with Debian's mingw-w64 toolchain
# (the posix thread model: std::thread and friends work).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TORVELIN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TORVELIN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORVELIN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TORVELIN_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TORVELIN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests run the programs under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
