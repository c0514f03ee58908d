#!/usr/bin/env bash
# Builds and runs every test through CTest, twice: in the plain build, then
# with AddressSanitizer and UndefinedBehaviorSanitizer. The end-to-end tests
# run once more under a window manager; the Debian package is built and
# checked (scripts/package.sh), the Windows build made and tested under
# Wine (scripts/windows.sh), and the web page built and tested in Chromium,
# Firefox and WebKit (scripts/web.sh), the arm64 and armhf packages built and proved
# under qemu (scripts/cross.sh), and the release gathered in dist/
# (scripts/release.sh). Installs missing Debian packages and
# runs everything on private virtual X servers, even on a desktop
# (HERMITE_TEST_DISPLAY=:0 runs on that display instead). The web page's
# stage runs beside the others, on X servers of its own. It ends with the
# time of each stage and of each web run, passed or not.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# Each stage's time and each web run's, as tables at the very end of the
# output, passed or failed (a failed run names the stage it stopped in).
command_started=$SECONDS
STAGE_TIMES=()
current_stage=
current_started=0
timed() {
    local name=$1 started=$SECONDS
    shift
    current_stage=$name
    current_started=$started
    "$@"
    current_stage=
    STAGE_TIMES+=("$name"$'\t'"$((SECONDS - started))")
}
print_times() {
    local line
    echo "== Times (m:ss)"
    for line in "${STAGE_TIMES[@]}"; do
        printf '  %-52s %7s\n' "${line%%$'\t'*}" "$(minutes "${line##*$'\t'}")"
    done
    [ -z "$current_stage" ] ||
        printf '  %-52s %7s\n' "$current_stage (failed)" "$(minutes $((SECONDS - current_started)))"
    printf '  %-52s %7s\n' "the whole command" "$(minutes $((SECONDS - command_started)))"
    print_web_times "$HERMITE_WEB_TIMES"
}
export HERMITE_WEB_TIMES=$PWD/build/web-times.tsv
EXIT_COMMANDS+=('print_times')

ensure_packages "${EDITOR_PACKAGES[@]}" "${TEST_PACKAGES[@]}" openbox
# After the packages: the scripts' own test runs this script without them,
# beside a web stage writing its times here.
mkdir -p build
rm -f "$HERMITE_WEB_TIMES"
use_test_display
bare_display=$DISPLAY
managed_display=
if [ -z "${HERMITE_TEST_DISPLAY:-}" ]; then
    start_private_display
    managed_display=$PRIVATE_DISPLAY
    start_window_manager "$managed_display"
else
    echo "The chosen display has whatever window manager it has: no second end-to-end pass under openbox."
fi

build_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DBUILD_TESTING=ON -DHERMITE_REQUIRE_TESTS=ON "$@"
    cmake --build "$dir" -j"$(nproc)"
}

run_tests() {
    local dir=$1
    # One test process at a time: the end-to-end tests own the pointer, and
    # every test reads pixels of windows that must not overlap. The long
    # soak goes last.
    DISPLAY=$bare_display timed "$dir: tests" \
        ctest --test-dir "$dir" --output-on-failure --label-exclude "soak|windows|package|web|cross"
    if [ -n "$managed_display" ]; then
        echo "== $dir: end-to-end tests under a window manager (openbox on $managed_display)"
        DISPLAY=$managed_display timed "$dir: end-to-end tests under openbox" \
            ctest --test-dir "$dir" --output-on-failure --label-regex e2e
    fi
    # The soak measures the program's own endurance, which a window manager
    # does not change, so it runs on the bare server only.
    DISPLAY=$bare_display timed "$dir: soak" ctest --test-dir "$dir" --output-on-failure --verbose --label-regex soak
}

run_suite() {
    local dir=$1
    echo "== $dir"
    timed "$dir: configure and build" build_suite "$@"
    run_tests "$dir"
}

# The web page's stage mostly waits on browsers drawing frames, and runs
# on X servers of its own: it goes beside the other stages, which are
# mostly compiling, and they make way for it (nice), so that neither
# waits for the other. Its output comes whole when it ends. On a display
# chosen to watch, everything goes in turn.
WEB_LOG=$PWD/build/web-stage.log
web_pid=
start_web_stage() {
    echo "== the web page in Chromium, Firefox and WebKit, beside the stages below (its output follows when it ends)"
    web_started=$SECONDS
    # A process group of its own, to stop it whole (browsers, X servers).
    setsid bash scripts/web.sh </dev/null >"$WEB_LOG" 2>&1 &
    web_pid=$!
    EXIT_COMMANDS=('stop_web_stage' "${EXIT_COMMANDS[@]}")
    renice -n 10 -p $$ >/dev/null
}
# On a failure elsewhere: its output so far, then it stops.
stop_web_stage() {
    [ -n "$web_pid" ] || return 0
    kill -- "-$web_pid" 2>/dev/null || return 0
    wait "$web_pid" 2>/dev/null || true
    echo "== the web page's stage, stopped: its output so far"
    cat "$WEB_LOG"
}
finish_web_stage() {
    echo "== the web page in Chromium, Firefox and WebKit (waiting for it to end)"
    local status=0
    wait "$web_pid" || status=$?
    web_pid=
    cat "$WEB_LOG"
    if [ "$status" -ne 0 ]; then
        current_stage="the web page: builds and runs, beside the others"
        current_started=$web_started
        exit "$status"
    fi
    STAGE_TIMES+=("the web page: builds and runs, beside the others"$'\t'"$((SECONDS - web_started))")
}

echo "== build"
timed "build: configure and build" build_suite build
side_by_side=false
[ -n "${HERMITE_TEST_DISPLAY:-}" ] || side_by_side=true
if $side_by_side; then
    start_web_stage
fi
run_tests build
echo "== the Debian package"
timed "the Debian package" bash scripts/package.sh
echo "== the Windows build under Wine"
timed "the Windows build under Wine" bash scripts/windows.sh
if ! $side_by_side; then
    echo "== the web page in Chromium, Firefox and WebKit"
    timed "the web page: builds and runs" bash scripts/web.sh
fi
echo "== the arm64 and armhf packages under qemu"
timed "the arm64 and armhf packages under qemu" bash scripts/cross.sh
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DHERMITE_SANITIZE=ON
if $side_by_side; then
    finish_web_stage
fi
echo "== the release: dist/ with checksums"
timed "the release" bash scripts/release.sh --tested
echo "All tests passed: plain and sanitizer builds, under a window manager, the Debian packages for amd64, arm64 and armhf, the Windows build, the web page and the release."
