#!/usr/bin/env bash
# Builds and runs every test through CTest. Installs missing Debian packages
# and, when no display is set, runs everything under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${EDITOR_PACKAGES[@]}" libgtest-dev libboost-dev librapidcheck-dev \
    libx11-dev libxtst-dev xvfb xauth
ensure_display

cmake -S . -B build -DBUILD_TESTING=ON -DHERMITE_REQUIRE_TESTS=ON
cmake --build build -j"$(nproc)"
# One test process at a time: the end-to-end tests own the pointer, and
# every test reads pixels of windows that must not overlap.
ctest --test-dir build --output-on-failure
