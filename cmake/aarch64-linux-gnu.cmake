# Cross build for 64-bit ARM Linux (aarch64) with Debian's g++-aarch64-linux-gnu;
# the programs and the unit tests run through qemu-aarch64.
#
#   cmake --preset aarch64 && cmake --build --preset aarch64 && ctest --preset aarch64

set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(target_triplet aarch64-linux-gnu)
set(qemu_name qemu-aarch64)

include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
