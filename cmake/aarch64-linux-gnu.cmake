# Cross-compiles for Debian's arm64 (64-bit ARM: Raspberry Pi OS 64-bit, ARM
# laptops, Linux on Apple Silicon) against build/arm64/sysroot.
set(HERMITE_CROSS_ARCH arm64)
set(HERMITE_CROSS_TRIPLET aarch64-linux-gnu)
set(HERMITE_CROSS_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
