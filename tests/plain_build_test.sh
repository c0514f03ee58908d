#!/usr/bin/env bash
# The plain build (`cmake -S . -B build`) makes the editor whatever test
# libraries are installed: with each one hidden in turn, the configure
# succeeds and names what it left out; one of them is built through to the
# program. With HERMITE_REQUIRE_TESTS=ON, as the scripts configure, a hidden
# library stops the configure instead.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# XTest is part of X11, which the editor needs itself: it is hidden by
# covering its headers in a private mount namespace.
hide_xtest() {
    unshare -rm --propagation private bash -c \
        'mount -t tmpfs none /usr/include/X11/extensions && exec "$@"' hide_xtest "$@"
}
no_hiding() { "$@"; }

# name | what the configure must name | how it is hidden
cases=(
    "GoogleTest|GoogleTest (libgtest-dev)|no_hiding|-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
    "Boost|Boost headers (libboost-dev)|no_hiding|-DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON"
    "RapidCheck|RapidCheck (librapidcheck-dev)|no_hiding|-DCMAKE_DISABLE_FIND_PACKAGE_rapidcheck=ON"
    "XTest|X11 with XTest (libx11-dev, libxtst-dev)|hide_xtest|"
)
built=false
for entry in "${cases[@]}"; do
    IFS='|' read -r name expected hide flag <<<"$entry"
    dir=$work/$name
    if ! out=$($hide cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE=Release $flag 2>&1); then
        fail "$name hidden: the configure failed"
        echo "$out" >&2
        continue
    fi
    line=$(grep 'Tests not built' <<<"$out" || true)
    echo "$name hidden: ${line:-no line about the tests}"
    grep -qF "missing: $expected;" <<<"$line" || fail "$name hidden: the configure does not name $expected, alone"
    if [ "$(grep -c 'Tests not built' <<<"$out")" -ne 1 ]; then
        fail "$name hidden: not exactly one line about the tests"
    fi
    if ! $built && [ "$hide" = no_hiding ]; then
        built=true
        if cmake --build "$dir" -j"$(nproc)" >"$work/build.log" 2>&1 && [ -x "$dir/hermite-editor" ]; then
            echo "$name hidden: built $dir/hermite-editor"
        else
            cat "$work/build.log" >&2
            fail "$name hidden: the editor did not build"
        fi
        [ -e "$dir/tests" ] && fail "$name hidden: the tests were configured all the same"
    fi
done

# The scripts' way: a missing library is an error.
if out=$(cmake -S "$source_dir" -B "$work/required" -DHERMITE_REQUIRE_TESTS=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON 2>&1); then
    fail "with HERMITE_REQUIRE_TESTS=ON and Boost hidden the configure succeeded"
else
    echo "HERMITE_REQUIRE_TESTS=ON, Boost hidden: the configure stops, as it must"
fi

[ "$failures" -eq 0 ] && echo "the plain build: all checks passed"
exit $((failures > 0))
