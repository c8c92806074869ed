# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64,
# the posix thread model, which std::thread needs). Programs are linked
# statically, so that they run without the compiler's DLLs beside them, and
# run under wine wherever the build runs them (tests).
#
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake \
#     -DSTROVIK_BUILD_GUI=OFF -DSTROVIK_GOOGLETEST_SOURCE=/usr/src/googletest \
#     -DSTROVIK_CLI11_HEADERS=/usr/include/CLI
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Libraries and headers from the mingw-w64 tree only, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config likewise: the host's .pc files describe libraries of the host.
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_LIBDIR} /usr/${mingw_triplet}/lib/pkgconfig)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(STROVIK_WINE NAMES wine64 wine)
if(STROVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STROVIK_WINE})
endif()
