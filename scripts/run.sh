#!/usr/bin/env bash
# Builds the editor in build/ and starts it. Installs missing Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

if [ -z "${DISPLAY:-}" ]; then
    echo "hermite-editor needs an X display, and none is set (DISPLAY is empty): run this from a desktop session." >&2
    exit 1
fi
ensure_packages "${EDITOR_PACKAGES[@]}"
cmake -S . -B build -DBUILD_TESTING=OFF
cmake --build build --target hermite-editor -j"$(nproc)"
exec build/hermite-editor
