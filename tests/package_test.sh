#!/usr/bin/env bash
# Checks of the Debian package, one group per call:
#   bash tests/package_test.sh validators|lintian|contents|icon
# scripts/package.sh builds the package and sets HERMITE_DEB (the .deb),
# HERMITE_INSTALLED_ROOT (the .deb unpacked there) and
# HERMITE_PACKAGE_BUILD_DIR (the build it came from).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
deb=${HERMITE_DEB:?run through scripts/package.sh}
root=${HERMITE_INSTALLED_ROOT:?run through scripts/package.sh}
id=invalid.hermite_editor.HermiteEditor
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

validators() {
    local out
    # Silent, hints included: a hint about several main categories means
    # the launcher shows up in several places of the application menu.
    out=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate failed"
    [ -n "$out" ] && fail "desktop-file-validate printed: $out"

    out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
        fail "appstreamcli validate failed"
    echo "$out"
    grep -Eq '^[EW]:' <<<"$out" && fail "appstreamcli reported errors or warnings"

    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$root/usr/share/man/man1/hermite-editor.1.gz" 2>&1 >/dev/null)
    [ -n "$out" ] && fail "the manual page renders with warnings: $out"
    # And it says what the editor is, under the sections a manual page has.
    local text
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/hermite-editor.1.gz" 2>/dev/null | col -b)
    local section
    for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT "EXIT STATUS" "SEE ALSO"; do
        grep -q "^$section" <<<"$text" || fail "the manual page has no $section section"
    done
    grep -q "100 points" <<<"$text" || fail "the manual page does not state the 100-point limit"
}

lintian_check() {
    local out
    out=$(lintian --info --pedantic "$deb" 2>&1 | grep -v 'running with root privileges is not recommended' || true)
    [ -n "$out" ] && echo "$out"
    grep -Eq '^[EW]:' <<<"$out" && fail "lintian reported errors or warnings"
    # Anything milder must be explained in docs/packaging.md.
    local tag
    for tag in $(sed -n 's/^[IPX]: [^ ]*: \([a-z0-9-]*\).*/\1/p' <<<"$out" | sort -u); do
        grep -q "$tag" "$source_dir/docs/packaging.md" || fail "lintian tag $tag is not explained in docs/packaging.md"
    done
}

contents() {
    local expected actual
    expected=$(
        cat <<EOF2
usr/bin/hermite-editor
usr/share/applications/$id.desktop
usr/share/doc/hermite-editor/changelog.gz
usr/share/doc/hermite-editor/copyright
usr/share/icons/hicolor/128x128/apps/$id.png
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/48x48/apps/$id.png
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/man/man1/hermite-editor.1.gz
usr/share/metainfo/$id.metainfo.xml
EOF2
    )
    actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
    [ "$actual" = "$expected" ] || fail "the package's files differ from the expected list:
$(diff <(echo "$expected") <(echo "$actual"))"

    field() { dpkg-deb -f "$deb" "$1"; }
    local version
    version=$(sed -n 's/^project(hermite-editor VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
    [ "$(field Package)" = hermite-editor ] || fail "Package is $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
    [ "$(field Section)" = graphics ] || fail "Section is $(field Section)"
    [ "$(field Priority)" = optional ] || fail "Priority is $(field Priority)"
    [ "$(field Maintainer)" = "The hermite-editor authors <authors@hermite-editor.invalid>" ] ||
        fail "Maintainer is $(field Maintainer)"
    # Computed from the binary: the toolkit, GLU and the C library at least.
    local depends
    depends=$(field Depends)
    for library in libc6 libglut3.12 libglu1-mesa; do
        grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    [ "$(field Description | head -n 1)" = "editor for planar cubic Hermite spline curves" ] ||
        fail "the short description is $(field Description | head -n 1)"
    [ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"
    file "$root/usr/bin/hermite-editor" | grep -q ', stripped' || fail "the program is not stripped"
    zcat "$root/usr/share/doc/hermite-editor/changelog.gz" | head -n 1 | grep -q "^hermite-editor ($version) " ||
        fail "the changelog's first entry is not version $version"

    # What the launcher names is in the package: its program and its icon.
    local desktop=$root/usr/share/applications/$id.desktop
    local exec icon
    exec=$(sed -n 's/^Exec=//p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -x "$root/usr/bin/$exec" ] || fail "Exec=$exec is not a program in usr/bin"
    [ "$icon" = "$id" ] || fail "Icon=$icon is not the id $id"
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no scalable icon"
    local size
    for size in 48 128 256; do
        local png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
        [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] ||
            fail "Icon=$icon has no ${size}x${size} PNG of that size"
    done

    # `cmake --install` into any prefix gives the package's tree.
    local prefix
    prefix=$(mktemp -d)
    cmake --install "${HERMITE_PACKAGE_BUILD_DIR:?run through scripts/package.sh}" --prefix "$prefix/usr" >/dev/null
    local installed
    installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
    rm -rf "$prefix"
    [ "$installed" = "$expected" ] || fail "cmake --install gives another tree than the package:
$(diff <(echo "$expected") <(echo "$installed"))"
}

icon() {
    # At the smallest size a launcher shows, the curve's colour and the
    # black squares must still be there as whole pixels.
    local png
    png=$(mktemp --suffix=.png)
    rsvg-convert --width=48 --height=48 --output="$png" "$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
    local histogram
    histogram=$(convert "$png" -alpha off -format %c histogram:info:-)
    rm -f "$png"
    local black curve
    black=$(awk '/#000000/ { sub(":", "", $1); print $1 }' <<<"$histogram")
    curve=$(awk '/#E02161/ { sub(":", "", $1); print $1 }' <<<"$histogram")
    [ "${black:-0}" -ge 64 ] || fail "only ${black:-0} black pixels at 48 px: the squares are not legible"
    [ "${curve:-0}" -ge 40 ] || fail "only ${curve:-0} pixels of the curve's colour at 48 px"
}

case "${1:-}" in
validators) validators ;;
lintian) lintian_check ;;
contents) contents ;;
icon) icon ;;
*)
    echo "usage: bash tests/package_test.sh validators|lintian|contents|icon" >&2
    exit 2
    ;;
esac
if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "package $1: all checks passed"
