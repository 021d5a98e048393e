# Cross build for 64-bit ARM Linux (aarch64) with Debian's g++-aarch64-linux-gnu;
# the programs and the unit tests run through qemu-aarch64 (Debian's
# qemu-user), which must be named on every start: no binfmt handler is assumed.
#
#   cmake --preset aarch64 && cmake --build --preset aarch64 && ctest --preset aarch64

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(target_triplet aarch64-linux-gnu)

find_program(CMAKE_CXX_COMPILER NAMES ${target_triplet}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${target_triplet}-gcc REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${target_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs are linked statically too (the programs are, by the top
# CMakeLists.txt's PROGRAMS_STATIC_LINK): the emulator then needs no aarch64
# C library, no -L path of qemu's to find one.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-pie")

# qemu-aarch64 runs what the build makes: the test programs under ctest.
find_program(qemu_aarch64_program NAMES qemu-aarch64 qemu-aarch64-static)
if(qemu_aarch64_program)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu_aarch64_program})
endif()
