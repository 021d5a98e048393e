# Cross build for 32-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-i686-posix),
# the programs and the unit tests run through wine (32-bit: Debian's wine32:i386).
#
#   cmake --preset windows32 && cmake --build --preset windows32 && ctest --preset windows32

set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw_prefix i686-w64-mingw32)
set(wine_loader_names wine)

# SSE2, which the byte classes of the input need: every x86 processor since
# 2003 has it, and Windows 8 and later require it. The programs' reals are
# computed with whole numbers (console/numbers/extended.h); what double
# arithmetic the tests do goes to SSE2 as on 64-bit targets, not to the x87
# unit, whose precision depends on its control word.
string(APPEND CMAKE_CXX_FLAGS_INIT " -msse2 -mfpmath=sse")

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
