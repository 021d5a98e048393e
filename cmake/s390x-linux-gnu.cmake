# Cross build for IBM Z Linux (s390x), the big-endian target, with Debian's
# g++-s390x-linux-gnu; the programs and the unit tests run through qemu-s390x.
#
#   cmake --preset s390x && cmake --build --preset s390x && ctest --preset s390x

set(CMAKE_SYSTEM_PROCESSOR s390x)
set(target_triplet s390x-linux-gnu)
set(qemu_name qemu-s390x)

include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
