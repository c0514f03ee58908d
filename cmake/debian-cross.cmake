# Shared by the toolchain files for Debian's ARM architectures: Debian's
# cross compiler (crossbuild-essential-<arch>) with its own C and C++
# runtimes, and the foreign libraries only from build/<arch>/sysroot, which
# scripts/cross.sh fills from Debian's packages; never the host's.
# Expects HERMITE_CROSS_ARCH (Debian's name), HERMITE_CROSS_TRIPLET and
# HERMITE_CROSS_PROCESSOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${HERMITE_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${HERMITE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${HERMITE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${HERMITE_CROSS_TRIPLET})

get_filename_component(HERMITE_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/${HERMITE_CROSS_ARCH}/sysroot" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${HERMITE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's pkg-config would offer the host's libraries.
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "No pkg-config in a cross build")
# The libraries' own dependencies (libX11's libxcb, ...) are in the sysroot too.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${HERMITE_SYSROOT}/usr/lib/${HERMITE_CROSS_TRIPLET} -Wl,-rpath-link,${HERMITE_SYSROOT}/lib/${HERMITE_CROSS_TRIPLET}")
