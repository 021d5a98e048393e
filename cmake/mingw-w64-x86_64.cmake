# Cross build for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix),
# the programs and the unit tests run through wine.
#
#   cmake --preset windows && cmake --build --preset windows && ctest --preset windows

set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_prefix x86_64-w64-mingw32)
set(wine_loader_names wine64 wine)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
