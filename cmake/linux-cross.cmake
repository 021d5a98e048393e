# What the cross builds for Linux on other processors share. Each toolchain
# file (aarch64-linux-gnu.cmake, s390x-linux-gnu.cmake, riscv64-linux-gnu.cmake)
# sets CMAKE_SYSTEM_PROCESSOR, target_triplet (Debian's g++-<triplet>, its C
# library in /usr/<triplet>) and qemu_name, then includes this file. The
# programs and the unit tests run through qemu-<processor> (Debian's
# qemu-user), which must be named on every start: no binfmt handler is assumed.
# The top CMakeLists.txt links the programs statically, and in a cross build
# the test programs too: the emulator then needs no C library of the target.

set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_CXX_COMPILER NAMES ${target_triplet}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${target_triplet}-gcc REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${target_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu runs what the build makes: the test programs under ctest.
find_program(qemu_program NAMES ${qemu_name} ${qemu_name}-static)
if(qemu_program)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu_program})
endif()
