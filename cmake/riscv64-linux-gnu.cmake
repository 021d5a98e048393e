# Cross build for 64-bit RISC-V Linux (riscv64) with Debian's
# g++-riscv64-linux-gnu; the programs and the unit tests run through
# qemu-riscv64.
#
#   cmake --preset riscv64 && cmake --build --preset riscv64 && ctest --preset riscv64

set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(target_triplet riscv64-linux-gnu)
set(qemu_name qemu-riscv64)

include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
