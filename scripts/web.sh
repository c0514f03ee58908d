#!/usr/bin/env bash
# Builds the editor's web page with Debian's Emscripten into build/web/
# (index.html, the .js and .wasm, the page's script, style and favicon: a
# folder any static web host can serve) and proves it in Chromium and
# Firefox ESR against the Linux build, and in WebKit, each engine's run on
# a private Xvfb of its own (HERMITE_TEST_DISPLAY chooses another display). Installs missing Debian
# packages, and the browser-driving library with npm ci.
#   bash scripts/web.sh               build and test
#   bash scripts/web.sh --build-only  only build build/web/
#   bash scripts/web.sh --serve       build, then serve build/web/ on 127.0.0.1
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

SERVE=false
if [ "${1:-}" = --serve ]; then
    SERVE=true
    shift
fi
parse_build_only "$@"

ensure_packages "${WEB_PACKAGES[@]}"
# After the packages: a run that stops for want of them (the scripts'
# own test runs each script so) builds nothing, and leaves the record as it was.
forget_proof web
# Debian's emcc wants Debian's python and node modules, whatever else is
# first on the PATH.
export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
rm -rf build/web
cp -r build/web-build/site build/web
mapfile -t site_files < <(find build/web -type f | LC_ALL=C sort)
built_files web "${site_files[@]}"
echo "Built build/web/: $(cd build/web && ls | tr '\n' ' ')"
if $SERVE; then
    exec node scripts/serve-web.mjs build/web "${HERMITE_WEB_PORT:-8080}"
fi
if $BUILD_ONLY; then
    exit 0
fi

# The tests' own variant of the page, never shipped: a trap on "Clear" and
# a hook into the GL layer.
cmake --preset web-test >/dev/null
cmake --build --preset web-test -j"$(nproc)" >/dev/null
rm -rf build/web-test
cp -r build/web-test-build/site build/web-test

# The three engines; AT-SPI and Debian's python3 bindings to read the
# accessibility tree WebKit gives screen readers; Orca, the screen reader,
# with a speech-dispatcher and espeak-ng (the Orca group).
ensure_packages "${EDITOR_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" \
    at-spi2-core python3-gi gir1.2-atspi-2.0 \
    orca speech-dispatcher espeak-ng openbox
# Node.js from elsewhere brings its own npm; Debian's comes apart.
command -v npm >/dev/null 2>&1 || ensure_packages npm
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
build_test_tree
# Each group runs once per engine, each run on an X server of its own
# (scripts/web-group.sh), side by side, or one at a time on a display
# chosen to watch them. HERMITE_WEB_JOBS sets how many at once.
cores=$(nproc)
# A run mostly waits for the browser's frames (some 30 ms for two) and
# keeps about half a core busy. On 2 cores the runs took 7:28 three at a
# time, against 9:01 two and 15:32 one at a time; four took 7:05, little
# gain for the load they add. Half the cores where that is more, up to 6.
# The two Orca runs, which start first (the costliest), mostly wait on
# speech spoken in real time: one more at once for them.
jobs=${HERMITE_WEB_JOBS:-$((1 + (cores < 2 ? 1 : (cores / 2 < 3 ? 3 : (cores / 2 > 6 ? 6 : cores / 2)))))}
if [ -n "${HERMITE_TEST_DISPLAY:-}" ]; then
    echo "Running the tests on $HERMITE_TEST_DISPLAY as asked, one at a time: they move its pointer and click in it"
    jobs=1
fi
echo "Running the web tests $jobs at a time ($cores cores)"
# Each run's time (scripts/web-group.sh), as a table at the end, passed or
# not; scripts/test.sh names the file to print it again in its own.
export HERMITE_WEB_TIMES=${HERMITE_WEB_TIMES:-$PWD/build/web-times.tsv}
: >"$HERMITE_WEB_TIMES"
EXIT_COMMANDS+=('print_web_times "$HERMITE_WEB_TIMES"')
# The Linux build's frames for the differential, played anew once for the
# three engines' runs (tests/web/lib/linux-frames.mjs).
export HERMITE_WEB_LINUX_FRAMES=$PWD/build/web-linux-frames
rm -rf "$HERMITE_WEB_LINUX_FRAMES"
HERMITE_WEB_SITE=$PWD/build/web HERMITE_WEB_TEST_SITE=$PWD/build/web-test HERMITE_WEB_SCREENSHOT=$PWD/build/web-screenshot.png \
    HERMITE_WEB_PHONE_SCREENSHOT=$PWD/build/web-phone-screenshot.png \
    ctest --test-dir build --output-on-failure --verbose --label-regex web -j"$jobs"
proved web
