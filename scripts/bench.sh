#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them: the Google Benchmark
# figures with their ratios, then instructions per curve sample counted by
# callgrind, then the web page's figures (skipped with HERMITE_BENCH_WEB=0):
# its weight and memory, first frame and Hermite frame in Chromium, Firefox
# and WebKit, the frame's cost in a large area, and its start on a phone
# (Lighthouse mobile), each beside a reference build of the page in the same
# run, and the native hover frame. The reference is the page as it last drew
# through WebGL, built from git into build/reference-web (REFERENCE below;
# HERMITE_BENCH_REFERENCE names another commit). Where it cannot be built (a
# source archive, with no git), the bench says so and gives this build's
# figures alone. Installs missing Debian packages; runs on a private Xvfb
# (HERMITE_TEST_DISPLAY chooses another display). Extra arguments go to the
# benchmark executable. The whole run takes about 20 minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# The page's last build that drew through WebGL.
REFERENCE=0157d55

ensure_packages "${EDITOR_PACKAGES[@]}" libbenchmark-dev libboost-dev libx11-dev xvfb xauth valgrind
use_test_display

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DHERMITE_BENCHMARKS=ON -DBUILD_TESTING=OFF
cmake --build build/bench -j"$(nproc)"

build/bench/bench/hermite_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.3 "$@"

# The same frames and hover on a desktop at 200 %: four times the pixels,
# the same work of ours.
echo
echo "At scale 2 (GDK_SCALE=2):"
GDK_SCALE=2 build/bench/bench/hermite_bench --benchmark_filter='^(frame/(display|reference)/hermite/100|frame/clear_swap|hover/.*|paired/.*)$' \
    --benchmark_repetitions=9 --benchmark_report_aggregates_only=true --benchmark_min_time=0.3 "$@"

# Instructions are exact and repeat from run to run: two runs that differ
# only in the number of curves computed leave the sampler's own count.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null build/bench/bench/curve_instructions "$1" 2>&1 |
        sed -n 's/.*I *refs: *//p' | tr -d ,
}
curves=100
base=$(instructions 0)
full=$(instructions "$curves")
samples=$((curves * 14850))
awk -v d="$((full - base))" -v s="$samples" \
    'BEGIN { printf "\ncurve instructions per sample (callgrind): %.2f  (target <= 40)\n", d / s }'

if [ "${HERMITE_BENCH_WEB:-1}" = 1 ]; then
    echo
    bash scripts/web.sh --build-only >/dev/null
    # All three engines, as the tests have them: a machine that never ran
    # the web tests has none of their browsers.
    ensure_packages "${BROWSER_PACKAGES[@]}"
    command -v npm >/dev/null 2>&1 || ensure_packages npm
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    build/bench/bench/hermite_bench --benchmark_filter='^hover/passiveMotion/100$' --benchmark_repetitions=9 \
        --benchmark_report_aggregates_only=true --benchmark_out=build/bench/hover.json --benchmark_out_format=json \
        >/dev/null
    native=$(node -e 'const r = JSON.parse(String(require("fs").readFileSync(process.argv[1])).replace(/\bNaN\b/g, "null")).benchmarks
                          .find((b) => b.aggregate_name === "median");
                      console.log(r.real_time * {ns: 1e-6, us: 1e-3, ms: 1}[r.time_unit]);' build/bench/hover.json)
    reference=${HERMITE_BENCH_REFERENCE:-$REFERENCE}
    against=()
    why=
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" != "$(pwd -P)" ]; then
        why="this is not a git checkout (a source archive?), and the reference is built from git"
    elif ! short=$(git rev-parse --short --verify --quiet "$reference^{commit}"); then
        why="this checkout has no such commit (a shallow clone?)"
    else
        reference_web=build/reference-web/$short
        if [ ! -f "$reference_web/index.html" ]; then
            # Its own work tree, so that this one stays as it is.
            tree=$(mktemp -d)
            if git worktree add --detach "$tree" "$reference" >/dev/null 2>&1 &&
                (cd "$tree" && EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null &&
                    EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs cmake --build --preset web -j"$(nproc)" >/dev/null); then
                mkdir -p "$reference_web"
                cp -r "$tree"/build/web-build/site/. "$reference_web"
            else
                why="its build from git failed"
            fi
            git worktree remove --force "$tree" 2>/dev/null || rm -rf "$tree"
        fi
        [ -z "$why" ] && against=(--reference "$reference_web" "$short")
    fi
    if [ -n "$why" ]; then
        echo "The reference build $reference (the page as it last drew through WebGL) cannot be built here: $why." \
             "This build's figures alone."
    fi
    node bench/web_bench.mjs build/web "$native" "${against[@]}"
fi
