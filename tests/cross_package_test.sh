#!/usr/bin/env bash
# A cross-built Debian package: lintian prints no error or warning,
# desktop-file-validate nothing at all, its
# architecture is the foreign one, and its Depends, which dpkg-shlibdeps
# computed against the foreign packages' control files, names the package
# of every library the program needs (its NEEDED entries), found in the
# foreign packages' trees. scripts/cross.sh sets HERMITE_CROSS_DEB and
# HERMITE_CROSS_TREES.
set -euo pipefail
deb=${HERMITE_CROSS_DEB:?run through scripts/cross.sh}
trees=${HERMITE_CROSS_TREES:?run through scripts/cross.sh}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

out=$(lintian --info --pedantic "$deb" 2>&1 | grep -v 'running with root privileges is not recommended' || true)
[ -n "$out" ] && echo "$out"
grep -Eq '^[EW]:' <<<"$out" && fail "lintian reported errors or warnings"

arch=$(dpkg-deb -f "$deb" Architecture)
case $arch in
arm64 | armhf) ;;
*) fail "Architecture is $arch" ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
# The launcher is validated in every package alike: silent, hints included.
entry=$(find "$unpacked/usr/share/applications" -name '*.desktop')
if [ -z "$entry" ]; then
    fail "the package has no desktop entry"
else
    validated=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
    [ -n "$validated" ] && fail "desktop-file-validate printed: $validated"
    echo "desktop-file-validate: silent"
fi
file "$unpacked/usr/bin/hermite-editor" | grep -q ', stripped' || fail "the program is not stripped"
needed=$(objdump -p "$unpacked/usr/bin/hermite-editor" | sed -n 's/^ *NEEDED *//p')
[ -n "$needed" ] || fail "no NEEDED entries: objdump cannot read the program"
for library in $needed; do
    owner=$(find "$trees" -name "$library" \( -type f -o -type l \) | sed "s|^$trees/\([^/]*\)/.*|\1|" | sort -u | head -n 1)
    if [ -z "$owner" ]; then
        fail "no foreign package has $library"
    # Compared as whole words, not as a pattern: package names hold "+" and ".".
    elif ! tr ' ,|' '\n\n\n' <<<"$depends" | grep -Fxq "$owner"; then
        fail "$library comes from $owner, which Depends does not name"
    else
        echo "$library: $owner"
    fi
done
[ "$failures" -eq 0 ] && echo "the $arch package: all checks passed"
exit $((failures > 0))
