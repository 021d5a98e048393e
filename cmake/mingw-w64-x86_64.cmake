# Cross build for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64),
# the programs and the unit tests run through wine.
#
#   cmake --preset windows && cmake --build --preset windows && ctest --preset windows

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)

# The "posix" thread model: GoogleTest needs std::mutex, which GCC 12 gives
# MinGW only with that model (the "win32" model has no <mutex> classes).
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_prefix}-g++-posix ${mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${mingw_prefix}-gcc-posix ${mingw_prefix}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained .exe files: the C and C++ runtimes and winpthreads linked in,
# so that no MinGW DLL has to travel with them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# wine runs what the build makes: the test programs under ctest and the test
# listing. Its own diagnostics stay off so that they never mix with the
# programs' standard error, and its prefix lives in the build directory unless
# WINEPREFIX names another one.
if(DEFINED ENV{WINEPREFIX} AND NOT "$ENV{WINEPREFIX}" STREQUAL "")
  set(wine_prefix "$ENV{WINEPREFIX}")
else()
  set(wine_prefix "${CMAKE_BINARY_DIR}/wine-prefix")
endif()
find_program(wine_program wine)
if(wine_program)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEDEBUG=-all "WINEPREFIX=${wine_prefix}" "WINEDLLOVERRIDES=mscoree,mshtml=d"
      ${wine_program})
endif()
