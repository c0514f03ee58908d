#!/usr/bin/env bash
# Runs one web test group in one engine (CTest's web.<group>.<engine>, which
# scripts/web.sh runs), on an X server and a D-Bus session of its own: each
# engine's run has its own pointer, keyboard and screen, so several runs go
# side by side, and no browser gets a session bus autolaunched on the
# display (dbus-x11) that would outlive the run. WebKit's run also finds an
# AT-SPI bus of someone else's already on its display, as on a desktop with
# a screen reader's bus running: the accessibility tree it reads must still
# be its own browser's. HERMITE_TEST_DISPLAY runs on that display instead
# (scripts/web.sh then runs one group at a time).
#   bash scripts/web-group.sh <group> <chromium|firefox|webkit|->
# `-`: the group opens no browser.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

group=$1
engine=$2
started=$SECONDS
# The run's time and outcome, for the tables at the end of scripts/web.sh and
# scripts/test.sh (HERMITE_WEB_TIMES names their file): a line each, appended
# whole, so that runs side by side do not mix theirs.
record_time() {
    [ -n "${HERMITE_WEB_TIMES:-}" ] || return 0
    printf '%s\t%s\t%s\t%s\n' "$group" "$engine" "$((SECONDS - started))" "$1" >>"$HERMITE_WEB_TIMES" 2>/dev/null || true
}
finish() {
    local status=$1
    if [ "$status" -eq 0 ]; then record_time passed; else record_time failed; fi
    exit "$status"
}
# Each test has its own time limit (tests/web/lib/tests.mjs).
command=("${HERMITE_NODE:-node}" --test --test-concurrency=1 "tests/web/$group.test.mjs")
if [ "$engine" = - ]; then
    status=0
    (cd tests/web && "${command[@]/tests\/web\//}") || status=$?
    finish "$status"
fi
export HERMITE_WEB_BROWSERS=$engine
# What reads WebKit's and Firefox's windows off the X screen: x_grab, where the
# plain build has made it (CTest names it), or else ImageMagick's import.
if [ -z "${HERMITE_X_GRAB:-}" ] && [ -x build/tests/x_grab ]; then
    export HERMITE_X_GRAB=$PWD/build/tests/x_grab
fi
# The Linux build's frames for the differential, played by the first run
# that needs them and read by the others (tests/web/lib/linux-frames.mjs).
export HERMITE_WEB_LINUX_FRAMES=${HERMITE_WEB_LINUX_FRAMES:-$PWD/build/web-linux-frames}

if [ -n "${HERMITE_TEST_DISPLAY:-}" ]; then
    export DISPLAY=$HERMITE_TEST_DISPLAY
else
    start_private_display
    export DISPLAY=$PRIVATE_DISPLAY
fi
if [ "$engine" = webkit ] && [ -z "${HERMITE_TEST_DISPLAY:-}" ]; then
    # Another session's AT-SPI bus on the display: its launcher sets the
    # display's AT_SPI_BUS and listens where AT-SPI looks for that display.
    start_private_bus
    DBUS_SESSION_BUS_ADDRESS=$PRIVATE_BUS /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    BACKGROUND_PIDS+=("$!")
    wait_until_ready "$!" "another AT-SPI bus on $DISPLAY" sh -c 'xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix:'
fi
start_private_bus
export DBUS_SESSION_BUS_ADDRESS=$PRIVATE_BUS
echo "web.$group in $engine on $DISPLAY"
cd tests/web
status=0
"${command[@]/tests\/web\//}" || status=$?
finish "$status"
