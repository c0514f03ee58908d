#!/usr/bin/env bash
# Makes docs/screenshot.png and docs/screenshot-hidpi.png: the editor itself
# under a private Xvfb, driven with xdotool (points, the curve from the
# menu, a highlighted point) and captured with ImageMagick's import; the
# second on a desktop at 200 % (GDK_SCALE=2), the same session in the same
# logical pixels.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${EDITOR_PACKAGES[@]}" xvfb xauth xdotool imagemagick
start_private_display
export DISPLAY=$PRIVATE_DISPLAY
cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target hermite-editor >/dev/null

# shoot SCALE FILE
shoot() {
    local scale=$1 file=$2
    GDK_SCALE=$scale build/hermite-editor &
    local editor=$!
    BACKGROUND_PIDS+=("$editor")
    local window
    window=$(xdotool search --sync --name 'Hermite\(24681357,Tovan\)' | head -n 1)
    # The window sits at (100, 100) on the screen; positions below are the
    # window's, in logical pixels.
    at() { echo $((100 + $1 * scale)) $((100 + $2 * scale)); }
    click() { xdotool mousemove $(at "$1" "$2") click "${3:-1}"; sleep 0.2; }
    for spot in "80 380" "170 140" "300 300" "420 120" "560 340"; do
        click $spot
    done
    click 600 440 3
    xdotool mousemove $(at 620 450) click 1  # "Hermite", the menu's first item
    sleep 0.3
    xdotool mousemove $(at 302 304)  # hover the middle point
    sleep 0.5
    import -window "$window" "$file"
    kill "$editor"
    wait "$editor" 2>/dev/null || true
    echo "wrote $file"
}
shoot 1 docs/screenshot.png
shoot 2 docs/screenshot-hidpi.png
