#!/usr/bin/env bash
# Builds and runs every test through CTest, twice: in the plain build, then
# with AddressSanitizer and UndefinedBehaviorSanitizer. Installs missing
# Debian packages and, when no display is set, runs under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${EDITOR_PACKAGES[@]}" libgtest-dev libboost-dev librapidcheck-dev \
    libx11-dev libxtst-dev xvfb xauth clang-tidy cppcheck
ensure_display

run_suite() {
    local dir=$1
    shift
    echo "== $dir"
    cmake -S . -B "$dir" -DBUILD_TESTING=ON -DHERMITE_REQUIRE_TESTS=ON "$@"
    cmake --build "$dir" -j"$(nproc)"
    # One test process at a time: the end-to-end tests own the pointer, and
    # every test reads pixels of windows that must not overlap. The long
    # soak goes last.
    ctest --test-dir "$dir" --output-on-failure --label-exclude soak
    ctest --test-dir "$dir" --output-on-failure --verbose --label-regex soak
}

run_suite build
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DHERMITE_SANITIZE=ON
echo "All tests passed in the plain and the sanitizer builds."
