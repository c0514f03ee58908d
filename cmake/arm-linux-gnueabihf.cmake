# Cross-compiles for Debian's armhf (32-bit ARM with hardware floating point:
# Raspberry Pi OS 32-bit) against build/armhf/sysroot.
set(HERMITE_CROSS_ARCH armhf)
set(HERMITE_CROSS_TRIPLET arm-linux-gnueabihf)
set(HERMITE_CROSS_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
