#!/usr/bin/env bash
# On a system without apt-get and dpkg-query, the scripts that install
# packages stop at once, name what to install under Fedora, Arch and
# openSUSE, and fail; never a bare "command not found".
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
# Every command this machine has, but those two.
for dir in /usr/local/bin /usr/bin /bin; do
    for tool in "$dir"/*; do
        name=$(basename "$tool")
        case $name in
        apt-get | dpkg-query) ;;
        *) [ -e "$bin/$name" ] || ln -s "$tool" "$bin/$name" ;;
        esac
    done
done

failures=0
for script in run.sh test.sh package.sh windows.sh web.sh cross.sh release.sh bench.sh; do
    status=0
    output=$(env -u HERMITE_SKIP_PACKAGE_CHECK PATH="$bin" DISPLAY=:0 bash "$source_dir/scripts/$script" 2>&1) || status=$?
    problems=()
    [ "$status" -ne 0 ] || problems+=("exited 0")
    for expected in "sudo dnf install" "sudo pacman -S" "sudo zypper install" "HERMITE_SKIP_PACKAGE_CHECK=1"; do
        grep -qF "$expected" <<<"$output" || problems+=("no '$expected'")
    done
    grep -q "command not found" <<<"$output" && problems+=("a command was not found")
    [ "$(grep -c 'installs what it needs' <<<"$output")" -eq 1 ] || problems+=("not one message")
    if [ "${#problems[@]}" -gt 0 ]; then
        echo "FAIL: $script: ${problems[*]}; it printed:" >&2
        echo "$output" >&2
        failures=$((failures + 1))
    fi
done
# The packages are the editor's, by their names there.
output=$(env -u HERMITE_SKIP_PACKAGE_CHECK PATH="$bin" DISPLAY=:0 bash "$source_dir/scripts/run.sh" 2>&1 || true)
for expected in "dnf install cmake gcc-c++ make freeglut-devel" "pacman -S --needed cmake gcc make freeglut"; do
    grep -qF "$expected" <<<"$output" || {
        echo "FAIL: run.sh does not say '$expected'" >&2
        failures=$((failures + 1))
    }
done
[ "$failures" -eq 0 ] && echo "every script stops with one clear message without apt"
exit $((failures > 0))
