#!/usr/bin/env bash
# Builds hermite-editor.exe for 64-bit Windows and its MSI installer in
# build/windows/, and proves both under Wine against the Linux build. freeglut is built from the source
# of Debian's own package, fetched through a private apt configuration, as
# a static library in build/windows/deps/ (kept for later runs). Installs
# missing Debian packages; runs the tests on a private Xvfb
# (HERMITE_TEST_DISPLAY chooses another display).
#   bash scripts/windows.sh               build and test
#   bash scripts/windows.sh --build-only  only build the .exe and the .msi
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

parse_build_only "$@"

WINDOWS_DIR=$PWD/build/windows
DEPS_DIR=$WINDOWS_DIR/deps
FREEGLUT_STAMP=$DEPS_DIR/freeglut.built
stage_start=$SECONDS
stage() {
    echo "== $1 ($((SECONDS - stage_start)) s so far)"
}

ensure_packages cmake make g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 dpkg-dev librsvg2-bin icoutils wixl
# After the packages: a run that stops for want of them (the scripts'
# own test runs each script so) builds nothing, and leaves the record as it was.
forget_proof windows

# freeglut's source through a private apt configuration under
# build/windows/apt: the machine's own Debian sources as deb-src entries, so
# the same suites, and nothing of the system's configuration changed.
fetch_freeglut_source() {
    local root=$WINDOWS_DIR/apt
    private_apt_setup "$root" deb-src
    private_apt "$root" update >/dev/null
    # Only its download lines: it also advertises where the packaging is kept.
    (cd "$root/download" && private_apt "$root" source --download-only freeglut 2>&1 | grep -E '^(Get|Fetched|E:|W:)' || true)
    if ! ls "$root"/download/freeglut_*.dsc >/dev/null 2>&1; then
        echo "could not download the freeglut source package" >&2
        return 1
    fi
    rm -rf "$WINDOWS_DIR/freeglut-source"
    # apt checked the files against the signed archive index; the source
    # package must also carry a valid signature of a Debian maintainer.
    dpkg-source --require-valid-signature -x "$root"/download/freeglut_*.dsc "$WINDOWS_DIR/freeglut-source" >/dev/null
}

build_freeglut() {
    if [ -f "$FREEGLUT_STAMP" ]; then
        echo "Reusing $(cat "$FREEGLUT_STAMP") in $DEPS_DIR"
        return 0
    fi
    stage "fetching Debian's freeglut source"
    ensure_packages debian-keyring
    fetch_freeglut_source
    stage "building freeglut for Windows"
    rm -rf "$DEPS_DIR" "$WINDOWS_DIR/freeglut-build"
    # Static, so the .exe needs no DLL of its own; as GL/glut.h and libglut,
    # the names the product's find_package(GLUT) looks for.
    cmake -S "$WINDOWS_DIR/freeglut-source" -B "$WINDOWS_DIR/freeglut-build" \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$DEPS_DIR" -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
        -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_REPLACE_GLUT=ON -DCMAKE_C_FLAGS="-w" >/dev/null
    cmake --build "$WINDOWS_DIR/freeglut-build" -j"$(nproc)" >/dev/null
    cmake --install "$WINDOWS_DIR/freeglut-build" >/dev/null
    local version
    version=$(sed -n 's/^Version: //p' "$WINDOWS_DIR"/apt/download/freeglut_*.dsc)
    echo "freeglut $version" >"$FREEGLUT_STAMP"
}

build_freeglut
stage "building hermite-editor.exe"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"
exe=$WINDOWS_DIR/hermite-editor.exe
msi=$(echo "$WINDOWS_DIR"/hermite-editor-*-x64.msi)
echo "Built $exe ($(stat -c %s "$exe") bytes) and $msi ($(stat -c %s "$msi") bytes)"
if $BUILD_ONLY; then
    exit 0
fi
built_files windows "${exe#"$PWD"/}" "${msi#"$PWD"/}"

stage "building the Linux build and its tests"
rm -rf "$WINDOWS_DIR/test"
cmake --build --preset windows --target installer-next-version >/dev/null
cmake --build --preset windows --target send_dpi_changed >/dev/null
next_msi=$(echo "$WINDOWS_DIR"/test/hermite-editor-*-x64.msi)
ensure_packages "${EDITOR_PACKAGES[@]}" "${TEST_PACKAGES[@]}" wine64
build_test_tree

use_test_display
stage "making a Wine prefix"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
WINEPREFIX=
# No Mono or Gecko installer dialogs, no Wine diagnostics on the console, and
# no menu entries: Wine's menu builder would copy the installer's Start-menu
# shortcut into the desktop's own menu, outside the private prefix.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
EXIT_COMMANDS+=('[ -z "$WINEPREFIX" ] || "$WINESERVER" -k 2>/dev/null' '[ -z "$WINEPREFIX" ] || rm -rf "$WINEPREFIX" "$WINEPREFIX.log"')

# A prefix is made when a Windows program runs in it: cmd answers. Its
# 32-bit half is not installed, which wineboot says, and that is all.
make_wine_prefix() {
    WINEPREFIX=$(mktemp -d "$1/hermite-wine-XXXXXX")
    "$WINE" wineboot -i >"$WINEPREFIX.log" 2>&1 || true
    "$WINESERVER" -w
    "$WINE" cmd.exe /c echo ready 2>>"$WINEPREFIX.log" | tr -d '\r' | grep -qx ready
    local answered=$?
    # The server it started must be gone before a persistent one starts.
    "$WINESERVER" -w
    return $answered
}
# A failed start is shown, not hidden in the tests' time-outs; one more
# try in a new prefix outside /tmp, in case /tmp is what failed.
if ! make_wine_prefix /tmp; then
    echo "Wine could not make a prefix in $WINEPREFIX; it said:" >&2
    sed 's/^/  /' "$WINEPREFIX.log" >&2
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
    if ! make_wine_prefix "$WINDOWS_DIR"; then
        echo "Wine could not make a prefix a second time, in $WINEPREFIX; it said:" >&2
        sed 's/^/  /' "$WINEPREFIX.log" >&2
        exit 1
    fi
fi
rm -f "$WINEPREFIX.log"
# One server for the whole run: by default it begins to shut down after
# three idle seconds, and a Wine command started while it does so can fail.
# A pause that long between two tests on a loaded machine must not change
# what they see.
"$WINESERVER" -p

stage "running the Windows tests under Wine"
HERMITE_WINDOWS_DPI_HELPER=$WINDOWS_DIR/send_dpi_changed.exe HERMITE_WINDOWS_EXE=$exe HERMITE_WINDOWS_MSI=$msi HERMITE_WINDOWS_NEXT_MSI=$next_msi HERMITE_WINE=$WINE ctest --test-dir build --output-on-failure --label-regex windows
proved windows
stage "done"
