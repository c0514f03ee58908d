#!/usr/bin/env bash
# Builds the Debian packages for arm64 and armhf with Debian's cross
# compilers, and proves each under qemu-user against the amd64 build on a
# private Xvfb (HERMITE_TEST_DISPLAY chooses another display). The foreign
# libraries are resolved and downloaded by apt with a private configuration
# (its own lists, cache and an empty dpkg status) and unpacked into
# build/<arch>/sysroot: the system's apt and dpkg stay untouched.
#   bash scripts/cross.sh [--build-only] [arm64|armhf ...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

BUILD_ONLY=false
ARCHES=()
for argument in "$@"; do
    case $argument in
    --build-only) BUILD_ONLY=true ;;
    arm64 | armhf) ARCHES+=("$argument") ;;
    *)
        echo "usage: bash scripts/cross.sh [--build-only] [arm64|armhf ...]" >&2
        exit 2
        ;;
    esac
done
[ "${#ARCHES[@]}" -gt 0 ] || ARCHES=(arm64 armhf)

declare -A QEMU=([arm64]=qemu-aarch64 [armhf]=qemu-arm)
# Line pixels a frame may be drawn one row off: on armhf Mesa rounds a curve
# vertex that lies exactly on a pixel border to the other side (see
# tests/cross_test.cpp); arm64 draws every pixel as amd64 does.
declare -A LINE_PIXELS_OFF=([arm64]=0 [armhf]=2)
# What the program links and what it needs to run: the toolkit, GL and X
# with their headers, Mesa's software renderer, the C and C++ runtimes.
SYSROOT_PACKAGES=(freeglut3-dev libglu1-mesa-dev libgl-dev libx11-dev libgl1-mesa-dri libglx-mesa0 libc6 libstdc++6
    libgcc-s1)
# Headers the cross compiler brings itself, in the same versions: never
# beside its own.
TOOLCHAIN_PACKAGES='^(libc6-dev|linux-libc-dev|libcrypt-dev|libstdc\+\+-[0-9]+-dev|libgcc-[0-9]+-dev|libnsl-dev|libtirpc-dev|rpcsvc-proto)$'

cross_packages=(cmake make dpkg-dev librsvg2-bin imagemagick)
for arch in "${ARCHES[@]}"; do
    cross_packages+=("crossbuild-essential-$arch")
done
ensure_packages "${cross_packages[@]}"
# After the packages: a run that stops for want of them (the scripts'
# own test runs each script so) builds nothing, and leaves the records as they were.
for arch in "${ARCHES[@]}"; do
    forget_proof "cross-$arch"
done

# build/<arch>/sysroot: every package of the closure unpacked together, to
# compile, link and run against; build/<arch>/trees/<package>: each one
# unpacked alone with its control files, where dpkg-shlibdeps finds which
# package a library comes from and its symbols.
make_sysroot() {
    local arch=$1
    local dir=$PWD/build/$arch
    local stamp=$dir/sysroot.stamp
    local wanted="${SYSROOT_PACKAGES[*]}"
    if [ -f "$stamp" ] && [ "$(head -n 1 "$stamp")" = "$wanted" ]; then
        echo "Reusing the $arch sysroot: $(tail -n +2 "$stamp" | wc -l) packages"
        return 0
    fi
    echo "== resolving and downloading the $arch libraries"
    local root=$dir/apt
    private_apt_setup "$root" deb
    local options=(-o APT::Architecture="$arch" -o APT::Architectures::="$arch")
    private_apt "$root" "${options[@]}" update >/dev/null
    private_apt "$root" "${options[@]}" install --download-only -y --no-install-recommends "${SYSROOT_PACKAGES[@]}" |
        grep -E '^(Fetched|E:|W:)' || true
    rm -rf "$dir/sysroot" "$dir/trees"
    mkdir -p "$dir/sysroot" "$dir/trees"
    echo "$wanted" >"$stamp.new"
    local deb package
    for deb in "$root"/cache/archives/*.deb; do
        package=$(dpkg-deb -f "$deb" Package)
        if grep -Eq "$TOOLCHAIN_PACKAGES" <<<"$package"; then
            continue
        fi
        dpkg-deb -x "$deb" "$dir/sysroot"
        dpkg-deb -x "$deb" "$dir/trees/$package"
        dpkg-deb -e "$deb" "$dir/trees/$package/DEBIAN"
        echo "$package $(dpkg-deb -f "$deb" Version)" >>"$stamp.new"
    done
    # Links that name absolute paths would leave the sysroot: keep them in.
    local link target
    while IFS= read -r link; do
        target=$(readlink "$link")
        ln -sfn "$dir/sysroot$target" "$link"
    done < <(find "$dir/sysroot" -type l -lname '/*')
    mv "$stamp.new" "$stamp"
    echo "The $arch sysroot holds $(tail -n +2 "$stamp" | wc -l) packages"
}

for arch in "${ARCHES[@]}"; do
    make_sysroot "$arch"
done

for arch in "${ARCHES[@]}"; do
    echo "== building the $arch package"
    rm -f "build/$arch/build"/hermite-editor_*.deb
    cmake --preset "$arch" >/dev/null
    cmake --build --preset "$arch" -j"$(nproc)"
    cmake --build "build/$arch/build" --target curve_samples -j"$(nproc)" >/dev/null
    echo "Built $(echo "build/$arch/build"/hermite-editor_*.deb)"
done
if $BUILD_ONLY; then
    exit 0
fi

ensure_packages "${EDITOR_PACKAGES[@]}" "${TEST_PACKAGES[@]}" qemu-user lintian binutils-multiarch desktop-file-utils
build_test_tree
use_test_display
for arch in "${ARCHES[@]}"; do
    echo "== the $arch build under ${QEMU[$arch]}"
    deb=$(echo "$PWD/build/$arch/build"/hermite-editor_*.deb)
    # Unpacked, not installed: nothing on the system changes.
    unpacked=$(mktemp -d "/tmp/hermite-$arch-XXXXXX")
    EXIT_COMMANDS+=("rm -rf '$unpacked'")
    dpkg-deb -x "$deb" "$unpacked"
    built_files "cross-$arch" "${deb#"$PWD"/}"
    started=$SECONDS
    HERMITE_CROSS_QEMU=$(command -v "${QEMU[$arch]}") HERMITE_CROSS_SYSROOT=$PWD/build/$arch/sysroot \
        HERMITE_CROSS_PROGRAM=$unpacked/usr/bin/hermite-editor HERMITE_CROSS_SAMPLES=$PWD/build/$arch/build/curve_samples \
        HERMITE_CROSS_DEB=$deb HERMITE_CROSS_TREES=$PWD/build/$arch/trees HERMITE_CROSS_LINE_PIXELS_OFF=${LINE_PIXELS_OFF[$arch]} \
        ctest --test-dir build --output-on-failure --label-regex cross
    proved "cross-$arch"
    echo "== the $arch tests took $((SECONDS - started)) s"
done
