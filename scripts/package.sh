#!/usr/bin/env bash
# Builds the Debian package in build/package/ and proves it: the desktop
# entry, metadata and manual page through their validators, lintian, the
# package's files and fields, its icon, and the installed program itself
# under a private Xvfb (HERMITE_TEST_DISPLAY chooses another display).
# Installs missing Debian packages.
#   bash scripts/package.sh               build and check
#   bash scripts/package.sh --build-only  only build the .deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

parse_build_only "$@"

ensure_packages "${EDITOR_PACKAGES[@]}" dpkg-dev librsvg2-bin
# After the packages: a run that stops for want of them (the scripts'
# own test runs each script so) builds nothing, and leaves the record as it was.
forget_proof package
rm -f build/package/hermite-editor_*.deb
cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)"
deb=$(echo build/package/hermite-editor_*.deb)
echo "Built $deb"
if $BUILD_ONLY; then
    exit 0
fi
built_files package "$deb"

ensure_packages "${EDITOR_PACKAGES[@]}" "${TEST_PACKAGES[@]}" desktop-file-utils appstream lintian \
    librsvg2-bin man-db file bsdextrautils imagemagick
build_test_tree

# Unpacked, not installed: nothing on the system changes.
installed_root=$(mktemp -d /tmp/hermite-package-XXXXXX)
EXIT_COMMANDS+=('rm -rf "$installed_root"')
dpkg-deb -x "$deb" "$installed_root"

use_test_display
HERMITE_DEB=$PWD/$deb HERMITE_INSTALLED_ROOT=$installed_root HERMITE_PACKAGE_BUILD_DIR=$PWD/build/package \
    ctest --test-dir build --output-on-failure --label-regex package
proved package
