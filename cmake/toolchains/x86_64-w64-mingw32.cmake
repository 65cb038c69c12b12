# Cross-building the Windows programs on Debian with mingw-w64 (the posix
# thread model, for std::thread), and running them under Wine in the tests.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake
#         -DMIRK_HOST_BUILD=build
# MIRK_HOST_BUILD is a Linux build folder whose media generator and icon
# tool the Windows build runs (they run on the build machine).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MIRK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MIRK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIRK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MIRK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MIRK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run as Windows programs under Wine.
find_program(MIRK_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRK_WINE})

# Release at -O2, as the Linux build optimises: GCC 12 at -O3 warns falsely
# about overlapping copies inside std::string (-Wrestrict).
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Release flags")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Release flags")
