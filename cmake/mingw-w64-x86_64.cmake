# Builds quentix.exe for 64-bit Windows with mingw-w64's g++ (the posix thread model variant,
# whose C++ runtime links in statically), and runs the target's tests under wine.
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENTIX_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${QUENTIX_MINGW_TRIPLET}-gcc-posix ${QUENTIX_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${QUENTIX_MINGW_TRIPLET}-g++-posix ${QUENTIX_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QUENTIX_MINGW_TRIPLET}-windres)

# Libraries and headers come from the target's tree only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUENTIX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs run under wine; the build's own wine prefix keeps a machine's other
# prefixes out of it (scripts/test-windows sets WINEPREFIX the same way).
find_program(QUENTIX_WINE NAMES wine64 wine)
if(QUENTIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENTIX_WINE})
endif()
