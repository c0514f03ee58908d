#!/usr/bin/env bash
# The .exe's resources, read back with icoutils' wrestool: the icon that
# Explorer, the taskbar and freeglut's window class take (GLUT_ICON, at 16,
# 32, 48 and 256 px), the version information at the project's version, and
# the manifest's DPI awareness, execution level and supported systems.
#   bash tests/windows_resources_test.sh <project version>
set -euo pipefail
exe=${HERMITE_WINDOWS_EXE:?set HERMITE_WINDOWS_EXE to the .exe}
version=${1:?usage: windows_resources_test.sh <project version>}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

groups=$(wrestool --list --type=group_icon "$exe")
echo "$groups"
grep -q -- "--name='GLUT_ICON'" <<<"$groups" || fail "no icon group named GLUT_ICON"
[ "$(wc -l <<<"$groups")" -eq 1 ] || fail "more than one icon group: Explorer shows the first, freeglut GLUT_ICON"
wrestool --extract --type=group_icon --name=GLUT_ICON "$exe" >"$work/icon.ico"
sizes=$(icotool --list "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | sort -n | xargs)
echo "icon sizes: $sizes"
[ "$sizes" = "16x16 32x32 48x48 256x256" ] || fail "icon sizes are '$sizes'"

# The version block's strings are UTF-16: each key, then its value.
strings_of() { wrestool --extract --raw --type="$1" "$exe" | strings -e"$2"; }
info=$(strings_of version l)
value() { grep -A1 -x "$1" <<<"$info" | tail -n 1; }
for key in FileVersion ProductVersion; do
    [ "$(value $key)" = "$version" ] || fail "$key is '$(value $key)', not $version"
done
[ "$(value CompanyName)" = "The hermite-editor authors" ] || fail "CompanyName is '$(value CompanyName)'"
[ "$(value ProductName)" = "Hermite Editor" ] || fail "ProductName is '$(value ProductName)'"
[ -n "$(value FileDescription)" ] || fail "no FileDescription"
value LegalCopyright | grep -q "The hermite-editor authors" || fail "LegalCopyright names no copyright holder"
value LegalCopyright | grep -q "MIT" || fail "LegalCopyright does not name the MIT licence"
# The fixed part holds the same version as four 16-bit numbers.
IFS=. read -r major minor patch <<<"$version"
fixed=$(wrestool --extract --raw --type=version "$exe" | od -An -tx1 -v | tr -d ' \n')
expected_ms=$(printf '%02x%02x%02x%02x' $((minor & 255)) $((minor >> 8)) $((major & 255)) $((major >> 8)))
expected_ls=$(printf '%02x%02x%02x%02x' 0 0 $((patch & 255)) $((patch >> 8)))
grep -q "bd04effe00000100${expected_ms}${expected_ls}" <<<"$fixed" || fail "the fixed file version is not $version"

manifest=$(wrestool --extract --raw --type=24 "$exe")
grep -q 'level="asInvoker"' <<<"$manifest" || fail "the manifest does not run the program asInvoker"
grep -q '<dpiAware[^>]*>true' <<<"$manifest" || fail "the manifest does not state DPI awareness"
grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest" || fail "the manifest states no per-monitor awareness"
[ "$(grep -c '<supportedOS ' <<<"$manifest")" -ge 4 ] || fail "the manifest names fewer than four supported systems"
if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout - <<<"$manifest" || fail "the manifest is not well-formed XML"
fi

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "windows resources: all checks passed"
