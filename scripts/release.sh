#!/usr/bin/env bash
# Builds everything a release ships into dist/, with SHA256SUMS:
#   hermite-editor_<version>_amd64.deb, _arm64.deb, _armhf.deb   Debian and its children
#   hermite-editor-<version>-windows-x64.exe and -x64.msi        Windows
#   hermite-editor-<version>-web.zip                             the web page, for any static host
# Each is built by its own script (their --build-only); this one gathers
# them, checks the set, and writes the checksums. Installs missing Debian
# packages.
#   bash scripts/release.sh           build each file, then gather them
#   bash scripts/release.sh --tested  take each file that the scripts'
#       test runs just built and proved, as scripts/test.sh does after them
#       (their record in build/proved/ holds the files' digests); build only
#       what has no such record or has changed since
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

TESTED=false
case "${1:-}" in
"") ;;
--tested) TESTED=true ;;
*)
    echo "usage: bash scripts/release.sh [--tested]" >&2
    exit 2
    ;;
esac

ensure_packages zip coreutils
version=$(sed -n 's/^project(hermite-editor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
release_date=$(sed -n 's/^set(HERMITE_RELEASE_DATE \([0-9-]*\)).*/\1/p' CMakeLists.txt)

# <record> <what> <command...>: the proved files, or the command that builds them.
take_or_build() {
    local name=$1 what=$2
    shift 2
    if $TESTED && still_proved "$name"; then
        echo "Taking $what as the tests built and proved it, unchanged since ($PROOFS_DIR/$name.sha256)"
    else
        ! $TESTED || echo "Building $what: no record that the tests proved it as it is ($PROOFS_DIR/$name.sha256)"
        "$@"
    fi
}
take_or_build package "the amd64 package" bash scripts/package.sh --build-only
take_or_build cross-arm64 "the arm64 package" bash scripts/cross.sh --build-only arm64
take_or_build cross-armhf "the armhf package" bash scripts/cross.sh --build-only armhf
take_or_build windows "the Windows .exe and .msi" bash scripts/windows.sh --build-only
take_or_build web "the web page" bash scripts/web.sh --build-only

rm -rf dist
mkdir dist
cp build/package/hermite-editor_"$version"_amd64.deb build/arm64/build/hermite-editor_"$version"_arm64.deb \
    build/armhf/build/hermite-editor_"$version"_armhf.deb dist/
cp build/windows/hermite-editor.exe "dist/hermite-editor-$version-windows-x64.exe"
cp "build/windows/hermite-editor-$version-x64.msi" "dist/hermite-editor-$version-windows-x64.msi"
# The same bytes for the same page: fixed times, no extra attributes, sorted.
staging=$(mktemp -d)
EXIT_COMMANDS+=('rm -rf "$staging"')
cp -r build/web "$staging/hermite-editor-$version-web"
find "$staging" -exec touch -d "$release_date 00:00:00 UTC" {} +
(cd "$staging" && find "hermite-editor-$version-web" | LC_ALL=C sort |
    TZ=UTC zip -q -X -@ "$OLDPWD/dist/hermite-editor-$version-web.zip")
(cd dist && sha256sum -- * >SHA256SUMS)

# The set is whole and the sums hold.
expected=(
    "hermite-editor_${version}_amd64.deb" "hermite-editor_${version}_arm64.deb" "hermite-editor_${version}_armhf.deb"
    "hermite-editor-$version-windows-x64.exe" "hermite-editor-$version-windows-x64.msi"
    "hermite-editor-$version-web.zip" SHA256SUMS)
[ "$(cd dist && ls | LC_ALL=C sort)" = "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ] || {
    echo "dist/ holds $(ls dist | xargs), not the release's files" >&2
    exit 1
}
for arch in amd64 arm64 armhf; do
    [ "$(dpkg-deb -f "dist/hermite-editor_${version}_$arch.deb" Architecture)" = "$arch" ] || {
        echo "the $arch package says it is for $(dpkg-deb -f "dist/hermite-editor_${version}_$arch.deb" Architecture)" >&2
        exit 1
    }
done
unzip -l "dist/hermite-editor-$version-web.zip" | grep -q "hermite-editor-$version-web/index.html" || {
    echo "the web zip has no index.html" >&2
    exit 1
}
(cd dist && sha256sum --quiet -c SHA256SUMS)
echo "dist/:"
(cd dist && ls -l | tail -n +2 | awk '{ printf "  %10d  %s\n", $5, $9 }')
