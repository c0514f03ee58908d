#!/usr/bin/env bash
# Makes docs/screenshot.png: the editor itself under a private Xvfb, driven
# with xdotool (points, the curve from the menu, a highlighted point) and
# captured with ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${EDITOR_PACKAGES[@]}" xvfb xauth xdotool imagemagick
start_private_display
export DISPLAY=$PRIVATE_DISPLAY
cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target hermite-editor >/dev/null

build/hermite-editor &
editor=$!
BACKGROUND_PIDS+=("$editor")
window=$(xdotool search --sync --name 'Hermite\(24681357,Tovan\)' | head -n 1)
# The window sits at (100, 100) on the screen; positions below are the window's.
click() { xdotool mousemove $((100 + $1)) $((100 + $2)) click "${3:-1}"; sleep 0.2; }
for spot in "80 380" "170 140" "300 300" "420 120" "560 340"; do
    click $spot
done
click 600 440 3
xdotool mousemove $((100 + 620)) $((100 + 450)) click 1  # "Hermite", the menu's first item
sleep 0.3
xdotool mousemove $((100 + 302)) $((100 + 304))  # hover the middle point
sleep 0.5
import -window "$window" docs/screenshot.png
echo "wrote docs/screenshot.png"
